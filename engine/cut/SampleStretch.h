// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stretch of decoded audio kept for comparison: interleaved, every sample widened to a double,
// which holds each integer and float sample a decoder gives exactly, so lossless audio compares
// to the bit and lossy audio to the decoder's own rounding.

#include <cstdint>
#include <vector>

#include "engine/ffmpeg/FFmpegPtr.h"

struct SampleStretch {
    int channels = 0;
    std::vector<double> samples;

    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
    // Appends samples [from, from + count) of frame; false for a frame of another channel count
    // or a sample format no decoder of ours gives.
    bool append(const AVFrame* frame, int from, int count);
    // Keeps only the last `count` frames.
    void keepLast(int64_t count);
    // Frames [from, from + count) as a stretch of their own.
    SampleStretch slice(int64_t from, int64_t count) const;
    // The largest difference between any sample and the same sample of other; infinity when the
    // two differ in length or channels.
    double largestDifference(const SampleStretch& other) const;
};
