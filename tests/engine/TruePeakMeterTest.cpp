// SPDX-License-Identifier: GPL-3.0-or-later
// The true-peak meter states what libebur128's own interpolator states, at every rate it
// oversamples, whatever the blocks the samples come in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/loudness/Ebur128Ptr.h"
#include "engine/loudness/TruePeakMeter.h"

namespace {

struct PeakCase {
    int rate;
    int channels;
    int64_t block; // frames per call
};

// Noise under a quarter-rate tone at 45 degrees, whose samples miss its crests by 3 dB.
std::vector<float> testSignal(int rate, int channels, int64_t frames) {
    std::mt19937 random(uint32_t(rate + channels));
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    std::vector<float> samples(size_t(frames * channels));
    for (int64_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            samples[size_t(n * channels + c)] =
                0.7f * float(std::sin(std::numbers::pi / 2 * double(n) + std::numbers::pi / 4 + c)) + noise(random);
    return samples;
}

class TruePeakAgainstLibrary : public ::testing::TestWithParam<PeakCase> {};

TEST_P(TruePeakAgainstLibrary, StatesTheLibrarysPeaks) {
    const PeakCase p = GetParam();
    const int64_t frames = p.rate / 2;
    const std::vector<float> samples = testSignal(p.rate, p.channels, frames);
    Ebur128Ptr library(ebur128_init(unsigned(p.channels), unsigned(p.rate),
                                    EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK));
    ASSERT_TRUE(library);
    ASSERT_EQ(ebur128_add_frames_float(library.get(), samples.data(), size_t(frames)), EBUR128_SUCCESS);
    double truePeak = 0, samplePeak = 0;
    for (int c = 0; c < p.channels; ++c) {
        double value = 0;
        ebur128_true_peak(library.get(), unsigned(c), &value);
        truePeak = std::max(truePeak, value);
        ebur128_sample_peak(library.get(), unsigned(c), &value);
        samplePeak = std::max(samplePeak, value);
    }

    TruePeakMeter meter(p.channels, p.rate);
    for (int64_t at = 0; at < frames; at += p.block)
        meter.add(samples.data() + at * p.channels, std::min(p.block, frames - at));
    EXPECT_NEAR(meter.truePeak(), truePeak, truePeak * 1e-5);
    EXPECT_DOUBLE_EQ(meter.samplePeak(), samplePeak);
    if (p.rate < 192000) { // the crests between the samples were found
        EXPECT_GT(meter.truePeak(), meter.samplePeak() * 1.1);
    }
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsAndBlocks, TruePeakAgainstLibrary,
                         ::testing::Values(PeakCase{44100, 2, 1152}, PeakCase{44100, 1, 1}, PeakCase{48000, 6, 37},
                                           PeakCase{96000, 2, 4096}, PeakCase{192000, 2, 500},
                                           PeakCase{22050, 1, 13}));

// Samples that only settle the interpolator leave no peak of their own, yet shape what follows:
// as libebur128 states the peaks of its last call alone.
TEST(TruePeakMeter, SettledSamplesFillTheFilterWithoutCounting) {
    const std::vector<float> samples = testSignal(48000, 2, 4800);
    Ebur128Ptr library(ebur128_init(2, 48000, EBUR128_MODE_TRUE_PEAK));
    ASSERT_TRUE(library);
    ebur128_add_frames_float(library.get(), samples.data(), 2400);
    ebur128_add_frames_float(library.get(), samples.data() + 2400 * 2, 2400);
    double lastCall = 0;
    for (unsigned c = 0; c < 2; ++c) {
        double value = 0;
        ebur128_prev_true_peak(library.get(), c, &value);
        lastCall = std::max(lastCall, value);
    }

    TruePeakMeter settled(2, 48000);
    settled.settle(samples.data(), 2400);
    EXPECT_EQ(settled.truePeak(), 0);
    EXPECT_EQ(settled.samplePeak(), 0);
    settled.add(samples.data() + 2400 * 2, 2400);
    EXPECT_NEAR(settled.truePeak(), lastCall, lastCall * 1e-5);
}

} // namespace
