// SPDX-License-Identifier: GPL-3.0-or-later
// The loudness meter against FFmpeg's ebur128 filter on speech-like, music-like, mono and 5.1
// fixtures; a file measured in several stretches against one pass; the plain levels on
// samples whose figures are known; files that cannot be measured.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/engine/EngineTestSupport.h"
#include "engine/loudness/LoudnessMeter.h"

namespace {

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The filter's own quotes keep the commas of its expressions from the graph's parser.
std::string fromLavfi(const std::string& source, const std::string& output) {
    return "ffmpeg -nostdin -y -f lavfi -i \"" + source + "\" " + output;
}

// Noise bursts of 1.2 s with pauses of 1.3 s at two levels, like a talk; 24 s. Low-passed as
// a voice is: the true peak of noise up to the Nyquist frequency depends on the interpolator.
std::string speechLike(const std::string& extension, const std::string& codec) {
    const std::string source = "aevalsrc='(0.25+0.2*gt(mod(t,10),5))*(random(0)*2-1)*lt(mod(t,2.5),1.2)"
                               "|(0.25+0.2*gt(mod(t,10),5))*(random(1)*2-1)*lt(mod(t,2.5),1.2)':s=48000:d=24,lowpass=f=7000";
    return madeMedia("loud-speech." + extension, fromLavfi(source, "-c:a " + codec + " {out}"), "");
}

// Two tones whose level steps every 4 s, so the loudness range is some LU wide; 24 s. The mono
// and 5.1 fixtures swell smoothly instead: libebur128 takes a short-term block every second,
// FFmpeg's filter every 100 ms, and on steps in time with the blocks their ranges part.
std::string musicLike() {
    const std::string source = "aevalsrc='(0.1+0.3*lt(mod(t,8),4))*sin(2*PI*440*t)+0.1*sin(2*PI*3000*t)"
                               "|(0.1+0.3*lt(mod(t,8),4))*sin(2*PI*660*t)+0.1*sin(2*PI*5000*t)':s=44100:d=24";
    return madeMedia("loud-music.flac", fromLavfi(source, "-c:a flac {out}"), "");
}

std::string monoTone() {
    const std::string source = "aevalsrc='(0.05+0.3*lt(mod(t,8),4))*sin(2*PI*997*t)':s=44100:d=22";
    return madeMedia("loud-mono.wav", fromLavfi(source, "-c:a pcm_s16le {out}"), "");
}

// Every channel its own tone; the LFE one loud, which must not count.
std::string surround51() {
    std::string source = "aevalsrc='";
    const char* channels[] = {"0.2*sin(2*PI*300*t)", "0.2*sin(2*PI*500*t)", "0.15*sin(2*PI*700*t)",
                              "0.8*sin(2*PI*50*t)", "(0.15+0.1*sin(2*PI*t/6.1))*sin(2*PI*1100*t)",
                              "0.1*sin(2*PI*1300*t)"};
    for (int c = 0; c < 6; ++c)
        source += std::string(c ? "|" : "") + channels[c];
    source += "':s=48000:d=20:c=5.1";
    return madeMedia("loud-51.flac", fromLavfi(source, "-c:a flac {out}"), "");
}

struct FilterFigures {
    double integrated = NAN, range = NAN, samplePeak = NAN, truePeak = NAN;
};

double numberAfter(const std::string& text, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + R"(\s*(-?[0-9.]+|-inf))")))
        return NAN;
    return match[1] == "-inf" ? -INFINITY : std::stod(match[1]);
}

// The summary FFmpeg's ebur128 filter prints at the end of a pass.
FilterFigures filterFigures(const std::string& path, bool dualMono) {
    const std::string options = std::string("ebur128=peak=true+sample") + (dualMono ? ":dualmono=true" : "");
    const std::string log = commandOutput("ffmpeg -nostdin -hide_banner -nostats -i " + shellQuoted(path) +
                                          " -af " + options + " -f null - 2>&1 | cat");
    const size_t summary = log.rfind("Summary:");
    if (summary == std::string::npos)
        return {};
    const std::string text = log.substr(summary);
    FilterFigures figures;
    figures.integrated = numberAfter(text, "I:");
    figures.range = numberAfter(text, "LRA:");
    figures.samplePeak = numberAfter(text, R"(Sample peak:\s*Peak:)");
    figures.truePeak = numberAfter(text, R"(True peak:\s*Peak:)");
    return figures;
}

// Equal infinities (silence) are close; NEAR alone makes their difference NaN.
void expectClose(double got, double expected, double tolerance, const char* what) {
    if (std::isinf(got) || std::isinf(expected))
        EXPECT_EQ(got, expected) << what;
    else
        EXPECT_NEAR(got, expected, tolerance) << what;
}

LoudnessFigures measured(const std::string& path, LoudnessOptions options = {}, int* stretches = nullptr) {
    LoudnessMeter meter(path, options);
    StepError error = meter.measure();
    EXPECT_FALSE(error) << path << ": " << error.reason;
    if (stretches)
        *stretches = meter.stretchCount();
    return meter.figures();
}

struct FilterCase {
    const char* name;
    std::string (*make)();
    bool dualMono;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class LoudnessAgainstFilter : public ::testing::TestWithParam<FilterCase> {};

// FFmpeg prints one decimal: 0.05 of the tolerance is its rounding.
TEST_P(LoudnessAgainstFilter, AgreesOnLoudnessRangeAndPeaks) {
    const std::string path = GetParam().make();
    ASSERT_FALSE(path.empty());
    const FilterFigures expected = filterFigures(path, GetParam().dualMono);
    ASSERT_FALSE(std::isnan(expected.samplePeak)) << "no summary from FFmpeg's filter";
    const LoudnessFigures got = measured(path, {.dualMono = GetParam().dualMono});
    EXPECT_NEAR(got.integratedLufs, expected.integrated, 0.1);
    EXPECT_NEAR(got.rangeLu, expected.range, 0.1);
    EXPECT_NEAR(got.truePeakDbtp, expected.truePeak, 0.2);
    EXPECT_NEAR(got.samplePeakDbfs, expected.samplePeak, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoudnessAgainstFilter,
    ::testing::Values(FilterCase{"speech", [] { return speechLike("flac", "flac"); }, false},
                      FilterCase{"speechMp3", [] { return speechLike("mp3", "libmp3lame -b:a 128k"); }, false},
                      FilterCase{"music", musicLike, false}, FilterCase{"mono", monoTone, false},
                      FilterCase{"monoAsDualMono", monoTone, true}, FilterCase{"surround51", surround51, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StretchCase {
    const char* name;
    std::string (*make)();
};

void PrintTo(const StretchCase& c, std::ostream* out) { *out << c.name; }

class LoudnessInStretches : public ::testing::TestWithParam<StretchCase> {};

// MP3 seeks by its frame index, FLAC by the demuxer: both must give every gating block once.
TEST_P(LoudnessInStretches, EqualsOnePass) {
    const std::string path = GetParam().make();
    ASSERT_FALSE(path.empty());
    int whole = 0, parts = 0;
    const LoudnessFigures one = measured(path, {.stretches = 1}, &whole);
    const LoudnessFigures many = measured(path, {.stretches = 5}, &parts);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(parts, 5);
    EXPECT_NEAR(many.integratedLufs, one.integratedLufs, 0.1);
    EXPECT_NEAR(many.rangeLu, one.rangeLu, 0.1);
    EXPECT_NEAR(many.truePeakDbtp, one.truePeakDbtp, 0.05);
    EXPECT_DOUBLE_EQ(many.samplePeakDbfs, one.samplePeakDbfs);
    expectClose(many.rmsDb, one.rmsDb, 0.01, "RMS");
    expectClose(many.noiseFloorDb, one.noiseFloorDb, 0.01, "noise floor");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoudnessInStretches,
                         ::testing::Values(StretchCase{"mp3", [] { return speechLike("mp3", "libmp3lame -b:a 128k"); }},
                                           StretchCase{"flac", musicLike}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2 s of a 0.5 sine, then 1 s at 0.01, then 2 s more of the loud one: the RMS of the whole and
// the quietest 500 ms are known.
TEST(SampleLevels, RmsAndNoiseFloorOfKnownSamples) {
    const int rate = 1000, channels = 2;
    std::vector<float> samples;
    for (int i = 0; i < 5 * rate; ++i) {
        const double amplitude = i >= 2 * rate && i < 3 * rate ? 0.01 : 0.5;
        const float v = float(amplitude * std::sin(2 * M_PI * 50 * i / rate));
        samples.insert(samples.end(), channels, v);
    }
    SampleLevels first(rate / 10), second(rate / 10);
    first.add(samples.data(), 2 * rate + 500, channels);
    second.add(samples.data() + (2 * rate + 500) * channels, 2 * rate + 500, channels);
    first.append(second);
    const double meanSquare = (4 * 0.25 + 0.0001) / 5 / 2;
    EXPECT_NEAR(first.rmsDb(), 10 * std::log10(meanSquare), 0.01);
    EXPECT_NEAR(first.noiseFloorDb(), 20 * std::log10(0.01 / std::sqrt(2.0)), 0.01);

    SampleLevels silence(rate / 10);
    std::vector<float> zeros(size_t(rate) * channels, 0.0f);
    silence.add(zeros.data(), rate, channels);
    EXPECT_EQ(silence.rmsDb(), -INFINITY);
    EXPECT_EQ(silence.noiseFloorDb(), -INFINITY);
}

TEST(LoudnessMeter, FailsOnFilesThatAreNotAudio) {
    for (const char* name : {"empty.mp3", "random.mp3", "no-such-file.flac"}) {
        LoudnessMeter meter(mediaFile(name));
        EXPECT_TRUE(meter.measure()) << name;
    }
}

TEST(LoudnessMeter, SilenceHasNoLoudness) {
    const LoudnessFigures got = measured(mediaFile("silence200.flac"));
    EXPECT_EQ(got.integratedLufs, -INFINITY);
    EXPECT_EQ(got.truePeakDbtp, -INFINITY);
    EXPECT_EQ(got.noiseFloorDb, -INFINITY);
}

} // namespace
