// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/SampleScaling.h"

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace {

// An integer sample format: values of `bits` bits stored `shift` bits up, around `centre`
// (128 for unsigned 8-bit).
struct IntegerLayout {
    int shift = 0;
    // The bounds apply once the centre is taken off and the shift undone, so unsigned 8-bit runs
    // from -128 to 127 here.
    int64_t low = 0, high = 0, centre = 0;
};

// A depth of 0, or one not below the format's width, means the whole width is used. For 24 bits in
// S32 the shift is 8 and the range -8388608 to 8388607.
IntegerLayout integerLayout(AVSampleFormat format, int bitsPerRawSample) {
    const int width = av_get_bytes_per_sample(format) * 8;
    const int bits = bitsPerRawSample > 0 && bitsPerRawSample < width ? bitsPerRawSample : width;
    IntegerLayout layout;
    layout.shift = width - bits;
    layout.high = (int64_t(1) << (bits - 1)) - 1;
    layout.low = -(int64_t(1) << (bits - 1));
    layout.centre = format == AV_SAMPLE_FMT_U8 || format == AV_SAMPLE_FMT_U8P ? 128 : 0;
    return layout;
}

template <typename T>
int64_t scaleInteger(T& sample, double factor, const IntegerLayout& layout) {
    // The centre comes off before the shift; the write below undoes the two in reverse order.
    const int64_t value = (int64_t(sample) - layout.centre) >> layout.shift;
    const double scaled = std::nearbyint(double(value) * factor);
    // A 16-bit 30000 times 1.5 is 45000, past 32767, so it is held at 32767 and counted as one
    // clipped value.
    const bool clipped = scaled > double(layout.high) || scaled < double(layout.low);
    const int64_t held = clipped ? (scaled > 0 ? layout.high : layout.low) : int64_t(scaled);
    // This multiplies instead of shifting because a left shift of a negative value is undefined
    // before C++20.
    sample = T(held * (int64_t(1) << layout.shift) + layout.centre);
    return clipped ? 1 : 0;
}

template <typename T>
int64_t scaleOne(uint8_t* at, double factor, const IntegerLayout& layout, bool integer) {
    T& sample = *reinterpret_cast<T*>(at);
    if (!integer) {
        // Float samples may go past 1.0 and keep that value, so they never add to the clipped
        // count.
        sample = T(sample * factor);
        return 0;
    }
    return scaleInteger(sample, factor, layout);
}

int64_t scaleAt(uint8_t* at, AVSampleFormat packed, double factor, const IntegerLayout& layout) {
    switch (packed) {
    case AV_SAMPLE_FMT_U8: return scaleOne<uint8_t>(at, factor, layout, true);
    case AV_SAMPLE_FMT_S16: return scaleOne<int16_t>(at, factor, layout, true);
    case AV_SAMPLE_FMT_S32: return scaleOne<int32_t>(at, factor, layout, true);
    case AV_SAMPLE_FMT_S64: return scaleOne<int64_t>(at, factor, layout, true);
    case AV_SAMPLE_FMT_FLT: return scaleOne<float>(at, factor, layout, false);
    case AV_SAMPLE_FMT_DBL: return scaleOne<double>(at, factor, layout, false);
    default: return 0;
    }
}

} // namespace

// The samples are overwritten in the frame's own buffers, so a frame that shares them with another
// reference must be made writable first.
int64_t scaleSamples(AVFrame* frame, int bitsPerRawSample, const LevelEnvelope& level, int64_t first) {
    if (level.unchanged(first, frame->nb_samples))
        return 0;
    const auto format = AVSampleFormat(frame->format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const IntegerLayout layout = integerLayout(format, bitsPerRawSample);
    const int bytes = av_get_bytes_per_sample(format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    int64_t clipped = 0;
    for (int i = 0; i < frame->nb_samples; ++i) {
        // The factor is taken once per sample position and used for all channels, which keeps
        // their balance.
        const double factor = level.factorAt(first + i);
        // Skipping matters even for integers: scaling by 1 would still clear the bits below the
        // source's depth.
        if (factor == 1)
            continue;
        for (int c = 0; c < channels; ++c) {
            // In packed stereo S16, sample 3 of channel 1 lies at (3 * 2 + 1) * 2 = 14 bytes.
            uint8_t* at = planar ? frame->extended_data[c] + size_t(i) * bytes
                                 : frame->extended_data[0] + (size_t(i) * channels + c) * bytes;
            // Clipping is counted per channel: a stereo position held in both channels adds 2.
            clipped += scaleAt(at, packed, factor, layout);
        }
    }
    return clipped;
}
