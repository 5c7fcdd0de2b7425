// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/TruePeakLimiter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Samples on either side of an in-between point that the interpolation weighs: 12 taps a phase,
// as broadcast true-peak meters use.
constexpr int kReach = 6;
constexpr int kTaps = 2 * kReach;
constexpr int kPhases = 4;
// The gain ramps down over this long before a peak: short enough to be heard as no fade, long
// enough that the ramp adds no audible distortion.
constexpr double kLookAheadSeconds = 0.005;
// How fast the gain recovers after a peak: steady in decibels, so that it comes back all the
// way (10 dB of limiting in a quarter of a second) instead of creeping up for ever.
constexpr double kReleaseDbPerSecond = 40;
// The peaks are found a little under the ceiling: a meter's finer interpolation reads the same
// peaks up to a few hundredths of a dB higher, and the gain changing across the twelve samples
// an in-between point weighs moves that point a little too.
constexpr double kDetectionMarginDb = 0.2;

using PhaseTaps = std::array<std::array<double, kTaps>, kPhases - 1>;

// Hann-windowed sinc weights of the three points between sample c-1 and sample c, over the
// samples c-6 .. c+5; each phase sums to 1 so that a steady level reads as itself.
const PhaseTaps& interpolationTaps() {
    static const PhaseTaps taps = [] {
        PhaseTaps t{};
        for (int phase = 1; phase < kPhases; ++phase) {
            double sum = 0;
            for (int j = 0; j < kTaps; ++j) {
                const double d = (kReach - 1) + double(phase) / kPhases - j;
                const double sinc = std::sin(M_PI * d) / (M_PI * d);
                const double window = 0.5 * (1 + std::cos(M_PI * d / kReach));
                t[phase - 1][j] = sinc * window;
                sum += t[phase - 1][j];
            }
            for (double& w : t[phase - 1])
                w /= sum;
        }
        return t;
    }();
    return taps;
}

} // namespace

TruePeakLimiter::TruePeakLimiter(int channels, int sampleRate, double gainDb, double ceilingDb)
    : channels_(std::max(channels, 1)),
      gain_(std::pow(10.0, gainDb / 20)),
      ceiling_(std::pow(10.0, ceilingDb / 20)),
      detectAt_(std::pow(10.0, (ceilingDb - kDetectionMarginDb) / 20)),
      lookAhead_(std::max(1, int(std::lround(kLookAheadSeconds * std::max(sampleRate, 1))))),
      latency_((kReach - 1) + (lookAhead_ - 1) + kReach),
      releaseStep_(std::pow(10.0, kReleaseDbPerSecond / 20 / std::max(sampleRate, 1))) {
    reset();
}

void TruePeakLimiter::reset() {
    history_.assign(channels_, std::vector<float>(size_t(latency_ + kTaps + 1), 0.0f));
    received_ = pushed_ = 0;
    heldMinimum_.clear();
    averaged_.assign(size_t(lookAhead_), 1.0);
    averageSum_ = lookAhead_;
    gainNow_ = 1;
}

float TruePeakLimiter::sampleAt(int channel, int64_t at) const {
    if (at < 0)
        return 0;
    const std::vector<float>& ring = history_[channel];
    return ring[size_t(at % int64_t(ring.size()))];
}

// The largest magnitude at sample c and at the three points between it and the sample before.
double TruePeakLimiter::oversampledPeak(int64_t c) const {
    const PhaseTaps& taps = interpolationTaps();
    double peak = 0;
    for (int ch = 0; ch < channels_; ++ch) {
        peak = std::max(peak, double(std::fabs(sampleAt(ch, c))));
        for (const auto& phase : taps) {
            double value = 0;
            for (int j = 0; j < kTaps; ++j)
                value += phase[j] * sampleAt(ch, c - kReach + j);
            peak = std::max(peak, std::fabs(value));
        }
    }
    return peak;
}

void TruePeakLimiter::process(const float* const* in, int count, std::vector<std::vector<float>>& out) {
    out.resize(channels_);
    std::vector<float> frame(channels_);
    for (int i = 0; i < count; ++i) {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = float(in[ch][i] * gain_);
        ++received_;
        push(frame.data(), out);
    }
}

void TruePeakLimiter::flush(std::vector<std::vector<float>>& out) {
    out.resize(channels_);
    const std::vector<float> silence(channels_, 0.0f);
    while (emitted() < received_)
        push(silence.data(), out);
    reset();
}

int64_t TruePeakLimiter::emitted() const { return std::max<int64_t>(pushed_ - latency_, 0); }

// One sample of every channel in, at most one out.
void TruePeakLimiter::push(const float* frame, std::vector<std::vector<float>>& out) {
    const int64_t n = pushed_++;
    for (int ch = 0; ch < channels_; ++ch)
        history_[ch][size_t(n % int64_t(history_[ch].size()))] = frame[ch];
    // The newest sample completes the interpolation around c.
    const int64_t c = n - (kReach - 1);
    if (c < 0)
        return;
    const double peak = oversampledPeak(c);
    const double needed = peak > detectAt_ ? detectAt_ / peak : 1.0;
    const int64_t held = lookAhead_ + 2 * kReach;
    while (!heldMinimum_.empty() && heldMinimum_.back().second >= needed)
        heldMinimum_.pop_back();
    heldMinimum_.emplace_back(c, needed);
    while (heldMinimum_.front().first <= c - held)
        heldMinimum_.pop_front();
    double& slot = averaged_[size_t(c % lookAhead_)];
    averageSum_ += heldMinimum_.front().second - slot;
    slot = heldMinimum_.front().second;
    const double ramp = std::min(averageSum_ / lookAhead_, 1.0);
    gainNow_ = std::min(ramp, gainNow_ * releaseStep_);
    const int64_t m = n - latency_;
    if (m < 0 || m >= received_)
        return;
    deepest_ = std::min(deepest_, gainNow_);
    const float limit = float(ceiling_);
    for (int ch = 0; ch < channels_; ++ch)
        out[ch].push_back(std::clamp(float(sampleAt(ch, m) * gainNow_), -limit, limit));
}

double TruePeakLimiter::deepestReductionDb() const { return 20 * std::log10(deepest_); }
