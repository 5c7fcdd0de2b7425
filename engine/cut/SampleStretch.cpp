// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/SampleStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Sample k of a plane (or of the interleaved buffer), as the number it stands for.
bool readSample(AVSampleFormat packed, const uint8_t* data, int64_t k, double& value) {
    switch (packed) {
    // Unsigned bytes rest at 128, so a byte of 128 becomes 0 and a byte of 0 becomes -128; the
    // other formats are already centred on zero.
    case AV_SAMPLE_FMT_U8: value = double(data[k]) - 128; return true;
    case AV_SAMPLE_FMT_S16: value = reinterpret_cast<const int16_t*>(data)[k]; return true;
    case AV_SAMPLE_FMT_S32: value = reinterpret_cast<const int32_t*>(data)[k]; return true;
    case AV_SAMPLE_FMT_S64: value = double(reinterpret_cast<const int64_t*>(data)[k]); return true;
    case AV_SAMPLE_FMT_FLT: value = reinterpret_cast<const float*>(data)[k]; return true;
    case AV_SAMPLE_FMT_DBL: value = reinterpret_cast<const double*>(data)[k]; return true;
    default: return false;
    }
}

} // namespace

// The first frame accepted fixes the channel count for the whole stretch. An unreadable format
// fails on its first sample, before anything is pushed, so the samples gathered earlier stay as
// they were.
bool SampleStretch::append(const AVFrame* frame, int from, int count) {
    const int frameChannels = frame->ch_layout.nb_channels;
    if (frameChannels <= 0 || (channels && channels != frameChannels) || from < 0 || count < 0 ||
        from + count > frame->nb_samples)
        return false;
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const bool planar = av_sample_fmt_is_planar(format);
    channels = frameChannels;
    samples.reserve(samples.size() + size_t(count) * size_t(channels));
    for (int s = from; s < from + count; ++s) {
        for (int c = 0; c < channels; ++c) {
            double value = 0;
            // A planar frame has one plane per channel, indexed by s alone. An interleaved frame
            // has all channels in plane 0: channel 1 of frame 3 in stereo is element 3 * 2 + 1 =
            // 7.
            const bool read = planar ? readSample(packed, frame->extended_data[c], s, value)
                                     : readSample(packed, frame->extended_data[0], int64_t(s) * channels + c, value);
            if (!read)
                return false;
            samples.push_back(value);
        }
    }
    return true;
}

void SampleStretch::keepLast(int64_t count) {
    if (frames() <= count)
        return;
    samples.erase(samples.begin(), samples.end() - count * channels);
}

SampleStretch SampleStretch::slice(int64_t from, int64_t count) const {
    SampleStretch part;
    part.channels = channels;
    // Clamping the start first keeps the upper bound of the count from going negative: of 10
    // frames, slice(8, 5) gives frames 8 and 9, and slice(12, 5) gives none.
    from = std::clamp<int64_t>(from, 0, frames());
    count = std::clamp<int64_t>(count, 0, frames() - from);
    part.samples.assign(samples.begin() + from * channels, samples.begin() + (from + count) * channels);
    return part;
}

// Samples are not scaled to a common range, so the result is in the format's own units: 1 is a
// single step of 16-bit audio but full scale in float audio.
double SampleStretch::largestDifference(const SampleStretch& other) const {
    if (channels != other.channels || samples.size() != other.samples.size())
        return std::numeric_limits<double>::infinity();
    double largest = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        const double d = std::fabs(samples[k] - other.samples[k]);
        // Negated because every comparison with a NaN is false. Once largest is infinity, no later
        // sample can lower it.
        if (!(d <= largest)) // a NaN counts as the largest difference there is
            largest = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
    }
    return largest;
}
