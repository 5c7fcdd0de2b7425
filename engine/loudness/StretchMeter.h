// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures one stretch of a stream, so that stretches measured apart (each on its own core)
// combine into exactly the blocks a measure of the whole stream makes.
//
// libebur128 lays its blocks from a state's first sample: a 400 ms gating block every 100 ms,
// a 3 s short-term block every second. A stretch starting at S (on the one-second grid of the
// whole stream) therefore feeds two states that start before it: the gating state at S - 300 ms,
// whose first block is the one the whole stream's state ends at S + 100 ms, and the short-term
// state at S - 2 s, whose first block ends at S + 1 s. Both take samples up to the next
// stretch's start, where their last blocks end; so every block of the whole stream is made by
// exactly one stretch. The one thing a stretch cannot copy is the K-weighting filter's memory:
// it starts from rest, which touches the first 20 ms or so of each state's first block.
// Peaks and plain levels count from S only; the true peak's interpolator has settled by then
// on the gating state's samples.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"
#include "engine/loudness/LoudnessHistory.h"
#include "engine/loudness/SampleLevels.h"
#include "engine/loudness/TruePeakMeter.h"

// Samples of the stream (0 is the first one a gapless player plays).
struct StretchBounds {
    int64_t rangeFrom = 0; // the short-term state's first sample
    int64_t gateFrom = 0;  // the gating state's first sample
    int64_t from = 0;      // the stretch's own first sample
    int64_t to = std::numeric_limits<int64_t>::max(); // past its last one
};

class StretchMeter {
public:
    // channelTypes: libebur128's type of each channel; sliceSamples: the 100 ms of SampleLevels.
    StretchMeter(const StretchBounds& bounds, int sampleRate, std::vector<int> channelTypes, int64_t sliceSamples);

    StepError start();
    // Measures what of frame (its first sample is sample `at`) lies in the stretch's states;
    // `more` turns false once the stretch has all its samples.
    StepError add(const AVFrame* frame, int64_t at, bool& more);
    // Samples of the stretch's own measured so far.
    int64_t counted() const { return counted_; }

    // Moves the blocks and peaks into history; the levels stay for levels().
    StepError finish(LoudnessHistory& history);
    const SampleLevels& levels() const { return levels_; }

private:
    StepError feed(ebur128_state* state, const float* samples, int64_t frames);
    StepError feedCounted(const float* samples, int64_t frames);

    StretchBounds bounds_;
    int sampleRate_;
    std::vector<int> channelTypes_;
    int channels_;
    Ebur128Ptr gating_;
    Ebur128Ptr range_;
    SampleLevels levels_;
    std::vector<float> samples_;
    TruePeakMeter peaks_;
    int64_t counted_ = 0;
};
