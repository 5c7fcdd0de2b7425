// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/DecodedPeak.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// Decodes a file's best audio stream frame by frame and keeps the largest sample magnitude it
// meets, as a fraction of full scale. decodedPeak opens the input and pulls frames from a
// FrameReader; framePeak splits each frame into its planes and hands them to peakOf with the
// divisor that fits the sample type. The running maximum is kept in the result, so it covers just
// the frames read before the loop ended.
template <typename Sample>
double peakOf(const uint8_t* data, int count, double fullScale) {
    const auto* samples = reinterpret_cast<const Sample*>(data);
    double peak = 0;
    // Each sample becomes a double before its magnitude is taken, so the lowest integer has one
    // too: int16 -32768 gives 32768 / 32768 = 1.0.
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(double(samples[i])));
    return peak / fullScale;
}

// The loudest sample of a decoded frame, in any of the sample formats FFmpeg's decoders give.
double framePeak(const AVFrame* frame) {
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame->ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    // A planar frame has one plane a channel; a packed one has a single plane with the channels
    // side by side, so 1024 stereo samples are 2048 values there.
    const int count = frame->nb_samples * (planar ? 1 : channels);
    double peak = 0;
    for (int p = 0; p < planes; ++p) {
        // extended_data reaches every channel, while data has room for just AV_NUM_DATA_POINTERS
        // planes.
        const uint8_t* data = frame->extended_data[p];
        switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT: peak = std::max(peak, peakOf<float>(data, count, 1.0)); break;
        case AV_SAMPLE_FMT_DBL: peak = std::max(peak, peakOf<double>(data, count, 1.0)); break;
        case AV_SAMPLE_FMT_S16: peak = std::max(peak, peakOf<int16_t>(data, count, 32768.0)); break;
        case AV_SAMPLE_FMT_S32: peak = std::max(peak, peakOf<int32_t>(data, count, 2147483648.0)); break;
        case AV_SAMPLE_FMT_S64: peak = std::max(peak, peakOf<int64_t>(data, count, 9223372036854775808.0)); break;
        case AV_SAMPLE_FMT_U8:
            // Unsigned 8-bit silence is 128, so the distance from it counts: 0 gives 1.0 and 255
            // gives 127 / 128.
            for (int i = 0; i < count; ++i)
                peak = std::max(peak, std::fabs(double(data[i]) - 128.0) / 128.0);
            break;
        default: break;
        }
    }
    return peak;
}

} // namespace

DecodedPeak decodedPeak(const std::string& path, const std::atomic<bool>* cancel) {
    DecodedPeak result;
    InputState input;
    if ((result.error = openBestAudio(input, path, {.threadCount = 1})))
        return result;
    FrameReader reader(input.inputFormat.get(), input.selectedAudioStream, input.selectedDecoder());
    ff::FramePtr frame = ff::makeFrame();
    if (!frame) {
        result.error = {AVERROR(ENOMEM), "out of memory"};
        return result;
    }
    for (;;) {
        const FrameReader::Result next = reader.next(frame.get(), cancel);
        if (next.status == FrameReader::Status::Failed) {
            result.error = next.error;
            return result;
        }
        if (next.status == FrameReader::Status::End)
            break;
        result.peak = std::max(result.peak, framePeak(frame.get()));
        av_frame_unref(frame.get());
    }
    // The flag is read again after the loop, so a cancel that came in as the last frame was read
    // is reported as well; the peak may then be partial.
    result.cancelled = cancel && cancel->load();
    return result;
}
