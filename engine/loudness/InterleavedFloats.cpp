// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/InterleavedFloats.h"

#include <cstdint>
extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// Integers scale by their full negative range, as libebur128 scales its own integer input.
inline float toFloat(uint8_t v) { return float(int(v) - 128) * (1.0f / 128); }
// -32768 becomes exactly -1.0, while 32767 stays just below 1.0.
inline float toFloat(int16_t v) { return float(v) * (1.0f / 32768); }
// A double holds every int32 exactly, so the value is rounded just once, on the way to float.
inline float toFloat(int32_t v) { return float(double(v) * (1.0 / 2147483648.0)); }
inline float toFloat(int64_t v) { return float(double(v) * (1.0 / 9223372036854775808.0)); }
// Float input is not clamped: a decoded sample above 1.0 keeps its overshoot.
inline float toFloat(float v) { return v; }
inline float toFloat(double v) { return float(v); }

// Offset and count are in samples per channel. The caller must keep offset + count within the
// frame's nb_samples and give out room for count * channels floats; neither is checked here.
template <class T>
void interleave(const AVFrame* frame, bool planar, int offset, int count, float* out) {
    const int channels = frame->ch_layout.nb_channels;
    if (!planar) {
        // Packed channels lie side by side, so the offset is multiplied by their number: 100
        // samples into stereo skips 200 values.
        const T* in = reinterpret_cast<const T*>(frame->extended_data[0]) + ptrdiff_t(offset) * channels;
        for (ptrdiff_t i = 0; i < ptrdiff_t(count) * channels; ++i)
            out[i] = toFloat(in[i]);
        return;
    }
    for (int c = 0; c < channels; ++c) {
        const T* in = reinterpret_cast<const T*>(frame->extended_data[c]) + offset;
        // Sample i of channel c goes to i * channels + c, so in stereo sample 2 of channel 1 lands
        // at index 5.
        for (int i = 0; i < count; ++i)
            out[ptrdiff_t(i) * channels + c] = toFloat(in[i]);
    }
}

} // namespace

void interleaveAsFloats(const AVFrame* frame, int offset, int count, std::vector<float>& out) {
    // The resize must come before data() is taken below, since it may move the storage. It also
    // replaces the previous length, so one vector can serve frame after frame.
    out.resize(size_t(count) * size_t(frame->ch_layout.nb_channels));
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    // The planar formats fold into their packed ones here, and the planar flag carries the
    // difference on to interleave.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return interleave<uint8_t>(frame, planar, offset, count, out.data());
    case AV_SAMPLE_FMT_S16: return interleave<int16_t>(frame, planar, offset, count, out.data());
    case AV_SAMPLE_FMT_S32: return interleave<int32_t>(frame, planar, offset, count, out.data());
    case AV_SAMPLE_FMT_S64: return interleave<int64_t>(frame, planar, offset, count, out.data());
    case AV_SAMPLE_FMT_FLT: return interleave<float>(frame, planar, offset, count, out.data());
    case AV_SAMPLE_FMT_DBL: return interleave<double>(frame, planar, offset, count, out.data());
    default: out.clear(); return; // no other sample format exists
    }
}
