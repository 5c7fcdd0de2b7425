// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look-ahead limiter that keeps the true peak (the peak between the samples, as a 4x
// oversampled reading finds it) at or under a ceiling. Planar float samples go in, the same
// samples come out later (by latency() samples) with a gain that dips before a peak and rises
// slowly after it; where nothing reaches the ceiling the gain is exactly the set gain.
//
// The gain that each sample needs (ceiling over its oversampled peak) is held as a minimum over
// the look-ahead plus the interpolator's reach, and that held curve is averaged over the
// look-ahead: every value in the average is at or under what the peak needs, so the average is
// too, and the gain falls in a straight ramp instead of a step. The release only slows rises.
// A last clamp at the ceiling keeps every written sample inside it, whatever rounding did.

#include <cstdint>
#include <deque>
#include <vector>

class TruePeakLimiter {
public:
    // gainDb: applied to every sample before limiting; ceilingDb: dBTP the output stays under.
    TruePeakLimiter(int channels, int sampleRate, double gainDb, double ceilingDb);

    // Takes `count` samples of every channel (in[c][0..count)); appends what is ready to out
    // (one vector per channel).
    void process(const float* const* in, int count, std::vector<std::vector<float>>& out);
    // Lets out the samples still held back; the limiter then starts afresh.
    void flush(std::vector<std::vector<float>>& out);

    int latency() const { return latency_; }
    // The lowest gain the limiter applied on top of the set gain, dB (0 when it never acted).
    double deepestReductionDb() const;

private:
    void reset();
    void push(const float* frame, std::vector<std::vector<float>>& out);
    float sampleAt(int channel, int64_t at) const;
    double oversampledPeak(int64_t c) const;
    int64_t emitted() const;

    int channels_;
    double gain_;
    double ceiling_;
    double detectAt_; // the level the oversampled peaks are brought to
    int lookAhead_;  // samples the gain ramps over
    int latency_;
    double releaseStep_; // the gain's largest rise a sample
    std::vector<std::vector<float>> history_; // per channel, a ring of the gained input
    int64_t received_ = 0;
    int64_t pushed_ = 0; // the received samples and the flush's silence after them
    std::deque<std::pair<int64_t, double>> heldMinimum_;
    std::vector<double> averaged_; // ring of the held minima in the average
    double averageSum_ = 0;
    double gainNow_ = 1;
    double deepest_ = 1;
};
