// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Finds the sample peak and the oversampled peak of interleaved blocks, one channel at a time. For
// each channel the saved past and the new samples are joined in line_, the phase filters run over
// that line, and its tail is saved for the next block, so results do not depend on how the stream
// is cut into blocks. line_ and out_ are scratch shared by the channels, which is why a channel is
// finished before the next one starts.
constexpr int kTaps = 49;
constexpr double kAlmostZero = 0.000001;

int oversampling(int sampleRate) {
    if (sampleRate < 96000)
        return 4;
    return sampleRate < 192000 ? 2 : 1;
}

} // namespace

// The windowed sinc, split into one filter per output phase; coefficients that are zero (the
// window's ends, and the sinc's zeros, which leave phase 0 the plain sample) are left out.
TruePeakMeter::TruePeakMeter(int channels, int sampleRate) : channels_(std::max(channels, 0)) {
    const int factor = oversampling(sampleRate);
    // At 192 kHz and above there are no phases and reach_ stays 0, so the true peak is the sample
    // peak.
    if (factor > 1) {
        phases_.resize(size_t(factor));
        for (int j = 0; j < kTaps; ++j) {
            const double m = j - (kTaps - 1) / 2.0;
            const double x = m * std::numbers::pi / factor;
            // The middle tap, j = 24, has m = 0, where sin(x) / x would be 0 / 0; its limit is 1.
            double c = std::abs(m) > kAlmostZero ? std::sin(x) / x : 1.0;
            c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (kTaps - 1)));
            if (std::abs(c) <= kAlmostZero)
                continue;
            // At factor 4, tap 47 goes to phase 3 with a delay of 11 samples. Tap 48 is dropped as
            // a window end, so reach_ becomes 11.
            Phase& phase = phases_[size_t(j % factor)];
            phase.coefficients.push_back(float(c));
            phase.delays.push_back(j / factor);
            reach_ = std::max(reach_, j / factor);
        }
    }
    // Zeros stand for silence before the first sample.
    history_.assign(size_t(reach_) * size_t(channels_), 0.f);
}

void TruePeakMeter::lineUp(const float* samples, int64_t frames, int channel) {
    line_.resize(size_t(reach_ + frames));
    const float* past = history_.data() + size_t(channel) * size_t(reach_);
    std::copy(past, past + reach_, line_.begin());
    for (int64_t n = 0; n < frames; ++n)
        line_[size_t(reach_ + n)] = samples[n * channels_ + channel];
}

void TruePeakMeter::keepHistory(int64_t frames, int channel) {
    const auto end = line_.begin() + std::ptrdiff_t(reach_ + frames);
    // Taken from the joined line, not the new samples, so short blocks work: with reach_ 11 and 5
    // new samples, 6 old ones are kept.
    std::copy(end - reach_, end, history_.begin() + std::ptrdiff_t(size_t(channel) * size_t(reach_)));
}

float TruePeakMeter::phasePeak(const Phase& phase, int64_t frames) {
    out_.assign(size_t(frames), 0.f);
    float* out = out_.data();
    for (size_t t = 0; t < phase.coefficients.size(); ++t) {
        const float c = phase.coefficients[t];
        // No delay exceeds reach_, so in[0] never lies before the start of line_.
        const float* in = line_.data() + reach_ - phase.delays[t];
        for (int64_t n = 0; n < frames; ++n)
            out[n] += c * in[n];
    }
    float peak = 0;
    for (int64_t n = 0; n < frames; ++n)
        peak = std::max(peak, std::abs(out[n]));
    return peak;
}

void TruePeakMeter::add(const float* samples, int64_t frames) {
    if (frames <= 0)
        return;
    for (int channel = 0; channel < channels_; ++channel) {
        lineUp(samples, frames, channel);
        float samplePeak = 0;
        for (int64_t n = 0; n < frames; ++n)
            samplePeak = std::max(samplePeak, std::abs(line_[size_t(reach_ + n)]));
        samplePeak_ = std::max(samplePeak_, double(samplePeak));
        truePeak_ = std::max(truePeak_, double(samplePeak));
        for (const Phase& phase : phases_)
            truePeak_ = std::max(truePeak_, double(phasePeak(phase, frames)));
        keepHistory(frames, channel);
    }
}

// Needs no filtering: only the last reach_ samples matter to the block that follows.
void TruePeakMeter::settle(const float* samples, int64_t frames) {
    if (frames <= 0)
        return;
    for (int channel = 0; channel < channels_; ++channel) {
        lineUp(samples, frames, channel);
        keepHistory(frames, channel);
    }
}
