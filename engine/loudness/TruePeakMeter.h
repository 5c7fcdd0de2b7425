// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The true peak of interleaved float samples: the highest magnitude of the signal between its
// samples, found by oversampling (4 times below 96 kHz, twice below 192 kHz) through the same
// 49-tap windowed-sinc interpolator libebur128 uses, so both state the same figure. It is laid
// out for speed: each phase of the interpolator runs over a whole channel of a block at once, a
// loop the compiler turns into vector instructions, where the library works sample by sample.

#include <cstdint>
#include <vector>

class TruePeakMeter {
public:
    TruePeakMeter(int channels, int sampleRate);

    // Samples whose peaks count.
    void add(const float* samples, int64_t frames);
    // Samples that only lead up to the counted ones: they fill the interpolator's memory, and
    // their peaks do not count.
    void settle(const float* samples, int64_t frames);

    // Linear, 1 is full scale; never below the sample peak.
    double truePeak() const { return truePeak_; }
    double samplePeak() const { return samplePeak_; }

private:
    // One output phase: out[n] = sum of coefficients[t] * input[n - delays[t]].
    struct Phase {
        std::vector<float> coefficients;
        std::vector<int> delays;
    };

    // Lays the channel's history and its new samples end to end in line_.
    void lineUp(const float* samples, int64_t frames, int channel);
    void keepHistory(int64_t frames, int channel);
    float phasePeak(const Phase& phase, int64_t frames);

    int channels_;
    int reach_ = 0; // the longest delay: how many past samples the interpolator reads
    std::vector<Phase> phases_;
    std::vector<float> history_; // reach_ samples per channel, oldest first
    std::vector<float> line_;
    std::vector<float> out_;
    double truePeak_ = 0;
    double samplePeak_ = 0;
};
