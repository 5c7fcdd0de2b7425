// SPDX-License-Identifier: GPL-3.0-or-later
// The true-peak limiter on a burst in a quiet tone (its output read by libebur128's own true-peak
// meter, not by the limiter's interpolation), and the loudness targets a join takes.
#include <gtest/gtest.h>

#include <cmath>
#include <ebur128.h>
#include <vector>

#include "engine/loudness/AudiobookChecks.h"
#include "engine/loudness/LoudnessTarget.h"
#include "engine/loudness/TruePeakLimiter.h"

namespace {

constexpr int kRate = 48000;

// Two channels, one second: a tone at 0.1 with a 20 ms burst at 0.9 near the Nyquist frequency
// (where the peaks between the samples lie well over the samples) from 0.5 s.
std::vector<std::vector<float>> toneWithBurst() {
    std::vector<std::vector<float>> audio(2, std::vector<float>(kRate));
    for (int i = 0; i < kRate; ++i) {
        const double t = double(i) / kRate;
        const bool burst = i >= kRate / 2 && i < kRate / 2 + kRate / 50;
        for (int ch = 0; ch < 2; ++ch)
            audio[ch][i] = float(0.1 * std::sin(2 * M_PI * 440 * t + ch) +
                                 (burst ? 0.9 * std::sin(2 * M_PI * 11000 * t + 0.7) : 0.0));
    }
    return audio;
}

// Fed in uneven blocks, as decoded frames come.
std::vector<std::vector<float>> limit(TruePeakLimiter& limiter, const std::vector<std::vector<float>>& audio) {
    std::vector<std::vector<float>> out(2);
    const int blocks[] = {1, 1152, 37, 4096};
    for (size_t at = 0, k = 0; at < audio[0].size(); ++k) {
        const int count = int(std::min<size_t>(blocks[k % 4], audio[0].size() - at));
        const float* planes[] = {audio[0].data() + at, audio[1].data() + at};
        limiter.process(planes, count, out);
        at += size_t(count);
    }
    limiter.flush(out);
    return out;
}

double truePeakDb(const std::vector<std::vector<float>>& audio) {
    ebur128_state* state = ebur128_init(2, kRate, EBUR128_MODE_TRUE_PEAK);
    std::vector<float> interleaved;
    for (size_t i = 0; i < audio[0].size(); ++i)
        interleaved.insert(interleaved.end(), {audio[0][i], audio[1][i]});
    ebur128_add_frames_float(state, interleaved.data(), audio[0].size());
    double peak = 0;
    for (unsigned ch = 0; ch < 2; ++ch) {
        double p = 0;
        ebur128_true_peak(state, ch, &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&state);
    return 20 * std::log10(peak);
}

} // namespace

TEST(TruePeakLimiter, KeepsABurstUnderTheCeilingAndLeavesTheRestAtTheGain) {
    const auto audio = toneWithBurst();
    ASSERT_GT(truePeakDb(audio) + 6, 0.0); // raised 6 dB the burst would clip
    TruePeakLimiter limiter(2, kRate, 6.0, -1.0);
    const auto out = limit(limiter, audio);
    ASSERT_EQ(out[0].size(), audio[0].size()); // every sample comes out, none added
    EXPECT_LE(truePeakDb(out), -1.0);
    EXPECT_LT(limiter.deepestReductionDb(), -3.0);
    const double gain = std::pow(10.0, 6.0 / 20);
    // Far from the burst (before its look-ahead, after the release) the gain is the set one.
    for (int i : {1000, kRate / 4, kRate / 2 - kRate / 50, kRate - 1000})
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(out[ch][i], audio[ch][i] * gain, 1e-5) << "sample " << i;
    // and no sample anywhere stands over the ceiling.
    for (const auto& channel : out)
        for (float v : channel)
            ASSERT_LE(std::fabs(v), std::pow(10.0, -1.0 / 20) + 1e-6);
}

TEST(TruePeakLimiter, StartsAfreshAfterAFlush) {
    const auto audio = toneWithBurst();
    TruePeakLimiter limiter(2, kRate, 0.0, -1.0);
    const auto first = limit(limiter, audio);
    const auto second = limit(limiter, audio);
    EXPECT_EQ(first, second);
}

TEST(LoudnessTarget, ReadsItsTextsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        double level;
        double ceiling;
        const char* keptAs;
    };
    const Case cases[] = {
        {"podcast", true, -16, -1, "podcast"}, {"acx", true, -20, -3, "acx"},   {"-16", true, -16, -1, "-16"},
        {"-23.5", true, -23.5, -1, "-23.5"},   {"0", true, 0, -1, "0"},         {"", true, 0, -1, ""},
        {"0.5", false, 0, 0, ""},              {"3", false, 0, 0, ""},         {"-90", false, 0, 0, ""},
        {"loud", false, 0, 0, ""},             {"-16 LUFS", false, 0, 0, ""},  {"nan", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto target = LoudnessTarget::parse(c.text, problem);
        ASSERT_EQ(target.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(problem.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(target->text(), c.keptAs) << c.text;
        if (!target->on())
            continue;
        EXPECT_EQ(target->level(), c.level) << c.text;
        EXPECT_EQ(target->ceilingDb(), c.ceiling) << c.text;
        EXPECT_LT(target->limiterCeilingDb(), target->ceilingDb()) << c.text;
    }
}

TEST(LoudnessTarget, GainsFromTheMeasureItAims) {
    LoudnessFigures quiet{-32, 0, -12, -12, -35, -60};
    EXPECT_DOUBLE_EQ(LoudnessTarget::podcast().gainDbFor(quiet), 16);
    EXPECT_DOUBLE_EQ(LoudnessTarget::audiobook().gainDbFor(quiet), 15); // RMS -35 to -20
    LoudnessFigures silence{-INFINITY, 0, -INFINITY, -INFINITY, -INFINITY, -INFINITY};
    EXPECT_EQ(LoudnessTarget::podcast().gainDbFor(silence), 0);
}

TEST(AudiobookChecks, EachCheckAtItsLimits) {
    auto passes = [](double rms, double peak, double floor) {
        std::vector<bool> result;
        for (const AudiobookCheck& c : audiobookChecks({-18, 0, peak, peak, rms, floor}))
            result.push_back(c.passed);
        return result;
    };
    EXPECT_EQ(passes(-23, -3, -60), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(passes(-18, -3.01, -75), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(passes(-17.9, -2.9, -59.9), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(passes(-23.1, -INFINITY, -INFINITY), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(audiobookCheckLine(audiobookChecks({-18, 0, -2.5, -2.5, -20, -70})[1]),
              "audiobook check peak: -2.5 dB (at most -3 dB) FAIL");
}
