// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain (unweighted) level of the samples, as audiobook checks state it:
// - RMS level: the root mean square of every sample of every channel, in dB relative to full
//   scale (a full-scale square wave is 0 dB, a full-scale sine -3.01 dB);
// - noise floor: the RMS level, taken the same way, of the quietest 500 ms: the audio is laid
//   out in 100 ms slices from its first sample (rounded to whole samples as the loudness gating
//   rounds them), every run of five whole slices is a window, and the floor is the lowest
//   window's level. Windows start every 100 ms, so any pause of 600 ms holds a whole one. Audio
//   shorter than five slices is one window. Digital silence reads as -inf.
// A stretch of a file is measured apart and appended to the one before it.

#include <cstdint>
#include <vector>

class SampleLevels {
public:
    explicit SampleLevels(int64_t sliceSamples) : sliceSamples_(sliceSamples > 0 ? sliceSamples : 1) {}

    // frames interleaved samples of `channels` channels, following on from those added before.
    void add(const float* samples, int64_t frames, int channels);
    // What `later` measured right after these samples. A stretch ends on a slice's edge; where it
    // did not (the stream ended inside it) its last part slice joins no window.
    void append(const SampleLevels& later);

    double rmsDb() const;
    double noiseFloorDb() const;

private:
    int64_t sliceSamples_;
    std::vector<float> slices_; // mean square of each whole slice
    double sliceSum_ = 0;       // of the slice being filled
    int64_t sliceFrames_ = 0;
    double totalSum_ = 0;
    int64_t totalValues_ = 0;
};
