// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli cut --fade-in/--fade-out, run in-process against the same cut without fades: an
// MP3 cut stays a copy whose frames outside the fades are the plain cut's bytes, a lossless cut
// keeps its middle samples to the bit; both fade monotonically from silence at the first sample
// and to silence at the last, at the plain cut's length. Refused fades write nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mp3/Mp3FrameIndex.h"
#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

constexpr int kGranule = 576;

// A steady tone with some noise, so that every stretch of the plain cut has a level to compare.
std::string fadeSource() {
    return madeMedia("fade-source.wav",
                     "ffmpeg -v error -nostdin -y -f lavfi -i "
                     "'aevalsrc=0.3*sin(2*PI*440*t)+0.05*(random(1)*2-1)|0.25*sin(2*PI*660*t):s=44100:d=8' "
                     "-c:a pcm_s16le {out}",
                     "");
}

double rmsOf(const InterleavedAudio& audio, size_t from, size_t frames) {
    double sum = 0;
    const size_t channels = size_t(audio.channels);
    for (size_t i = from * channels; i < (from + frames) * channels; ++i)
        sum += double(audio.samples[i]) * audio.samples[i];
    return std::sqrt(sum / double(frames * channels));
}

float peakOf(const InterleavedAudio& audio, size_t from, size_t frames) {
    float peak = 0;
    const size_t channels = size_t(audio.channels);
    for (size_t i = from * channels; i < (from + frames) * channels; ++i)
        peak = std::max(peak, std::fabs(audio.samples[i]));
    return peak;
}

// The level of the faded cut against the plain one, block by block of `block` frames.
std::vector<double> envelope(const InterleavedAudio& faded, const InterleavedAudio& plain, size_t block) {
    std::vector<double> ratios;
    for (size_t from = 0; from + block <= plain.frames(); from += block)
        ratios.push_back(rmsOf(faded, from, block) / rmsOf(plain, from, block));
    return ratios;
}

// Whether ratios[first, last) never fall (rising) or never rise (falling). The blocks lie
// across the steps of the staircase and the rounding of integer samples, so a step may show
// as the mix of two: a rise of 1% (or of 1e-4 near silence) is taken for level.
::testing::AssertionResult monotone(const std::vector<double>& ratios, size_t first, size_t last, bool rising) {
    for (size_t k = first; k + 1 < last; ++k) {
        const double before = rising ? ratios[k] : ratios[k + 1];
        const double after = rising ? ratios[k + 1] : ratios[k];
        if (after < before * 0.99 - 1e-4)
            return ::testing::AssertionFailure() << "block " << k << ": " << ratios[k] << " then " << ratios[k + 1];
    }
    return ::testing::AssertionSuccess();
}

struct FadedCut {
    std::string faded;
    std::string plain;
};

class FadeCli : public CliFolderTest {
protected:
    // The cut of source with the fades and without them.
    FadedCut cutBoth(const std::string& source, const char* start, const char* end) {
        const fs::path fadedDir = dir / "faded", plainDir = dir / "plain";
        fs::create_directories(fadedDir);
        fs::create_directories(plainDir);
        const CliResult faded = runCommand({"cut", source, "--start", start, "--end", end, "--out", fadedDir.string(),
                                            "--fade-in", "2", "--fade-out", "3"});
        const CliResult plain = runCommand({"cut", source, "--start", start, "--end", end, "--out", plainDir.string()});
        EXPECT_EQ(faded.status, 0) << faded.err;
        EXPECT_EQ(plain.status, 0) << plain.err;
        return {lastLine(faded.out), lastLine(plain.out)};
    }
};

struct Mp3FadeCase {
    const char* name;
    const char* command; // {in}: fadeSource()
};

void PrintTo(const Mp3FadeCase& c, std::ostream* os) { *os << c.name; }

class Mp3FadeTable : public FadeCli, public ::testing::WithParamInterface<Mp3FadeCase> {};

// Ends mid-file (7 s of 8) inside a frame, so the last frame is one the cut pads.
TEST_P(Mp3FadeTable, CopiesTheMiddleAndFadesByGranuleGains) {
    const std::string source = madeMedia(std::string("fade-") + GetParam().name, GetParam().command, fadeSource());
    ASSERT_FALSE(source.empty());
    const FadedCut cut = cutBoth(source, "00:00:01.000", "00:00:07.000");

    const std::optional<Mp3FrameIndex> faded = Mp3FrameIndex::scanFile(cut.faded);
    const std::optional<Mp3FrameIndex> plain = Mp3FrameIndex::scanFile(cut.plain);
    ASSERT_TRUE(faded && plain);
    ASSERT_EQ(faded->frames().size(), plain->frames().size());
    const int rate = faded->sampleRate(), spf = faded->samplesPerFrame();
    const int64_t delay = faded->startSkip(), played = faded->playedSamples();
    const int64_t fadeIn = 2 * rate, fadeOut = 3 * rate;
    const std::string fadedBytes = fileContents(cut.faded), plainBytes = fileContents(cut.plain);
    size_t untouched = 0, changed = 0;
    for (size_t k = 0; k < faded->frames().size(); ++k) {
        const Mp3IndexedFrame a = faded->frames()[k], b = plain->frames()[k];
        ASSERT_EQ(a.bytes, b.bytes) << "frame " << k;
        const bool same = std::equal(fadedBytes.begin() + a.offset, fadedBytes.begin() + a.offset + a.bytes,
                                     plainBytes.begin() + b.offset);
        const int64_t first = int64_t(k) * spf - delay; // the frame's first played sample
        if (first >= fadeIn && first + spf <= played - fadeOut) {
            EXPECT_TRUE(same) << "frame " << k << " lies between the fades";
            ++untouched;
        }
        changed += same ? 0 : 1;
    }
    EXPECT_GT(untouched, 0u);
    EXPECT_GT(changed, size_t(fadeIn + fadeOut) / size_t(spf) / 2); // the fades are laid on frames
    EXPECT_EQ(commandOutput("(ffmpeg -v error -nostdin -err_detect crccheck -i '" + cut.faded + "' -f null - 2>&1)"), "");

    const InterleavedAudio fadedAudio = decodeAllChannels(cut.faded);
    const InterleavedAudio plainAudio = decodeAllChannels(cut.plain);
    ASSERT_EQ(fadedAudio.frames(), plainAudio.frames());
    ASSERT_EQ(int64_t(plainAudio.frames()), played);
    EXPECT_LT(peakOf(fadedAudio, 0, kGranule), 1e-6);
    EXPECT_LT(peakOf(fadedAudio, fadedAudio.frames() - kGranule, kGranule), 1e-6);
    const std::vector<double> ratios = envelope(fadedAudio, plainAudio, kGranule);
    const size_t inBlocks = size_t(fadeIn / kGranule), outBlocks = size_t(fadeOut / kGranule);
    EXPECT_TRUE(monotone(ratios, 0, inBlocks, true));
    EXPECT_TRUE(monotone(ratios, ratios.size() - outBlocks, ratios.size(), false));
    EXPECT_LT(ratios[2], 0.01);                  // it starts near -60 dB...
    EXPECT_GT(ratios[inBlocks - 2], 0.7);        // ...and ends within a few steps of full level
    EXPECT_NEAR(ratios[ratios.size() / 2], 1.0, 1e-6);
}

const Mp3FadeCase kMp3Cases[] = {
    {"cbr128.mp3", "ffmpeg -v error -nostdin -y -i {in} -c:a libmp3lame -b:a 128k {out}"},
    {"vbr.mp3", "lame --quiet -V 4 {in} {out}"},
    {"mpeg2-22k-mono.mp3", "lame --quiet --resample 22.05 -m m -b 32 {in} {out}"},
    {"crc.mp3", "lame --quiet -p -b 96 {in} {out}"},
};

INSTANTIATE_TEST_SUITE_P(Mp3, Mp3FadeTable, ::testing::ValuesIn(kMp3Cases),
                         [](const auto& info) { return testNameOf(info.param.name); });

class LosslessFadeTable : public FadeCli, public ::testing::WithParamInterface<Mp3FadeCase> {};

// Cut to the file's end, whose last sample the fade-out must find.
TEST_P(LosslessFadeTable, KeepsTheMiddleToTheBitAndFadesEachSample) {
    const std::string source = madeMedia(std::string("fade-") + GetParam().name, GetParam().command, fadeSource());
    ASSERT_FALSE(source.empty());
    const FadedCut cut = cutBoth(source, "00:00:01.000", "00:00:08.000");
    const InterleavedAudio faded = decodeAllChannels(cut.faded);
    const InterleavedAudio plain = decodeAllChannels(cut.plain);
    ASSERT_EQ(faded.frames(), plain.frames());
    ASSERT_EQ(faded.frames(), size_t(7 * 44100));
    const size_t channels = size_t(plain.channels), fadeIn = 2 * 44100, fadeOut = 3 * 44100;
    const auto middle = [&](const InterleavedAudio& audio) {
        return std::vector<float>(audio.samples.begin() + std::ptrdiff_t(fadeIn * channels),
                                  audio.samples.end() - std::ptrdiff_t(fadeOut * channels));
    };
    EXPECT_TRUE(middle(faded) == middle(plain));
    EXPECT_EQ(peakOf(faded, 0, 1), 0.0f);
    EXPECT_EQ(peakOf(faded, faded.frames() - 1, 1), 0.0f);
    const std::vector<double> ratios = envelope(faded, plain, 441);
    EXPECT_TRUE(monotone(ratios, 0, fadeIn / 441, true));
    EXPECT_TRUE(monotone(ratios, ratios.size() - fadeOut / 441, ratios.size(), false));
    EXPECT_LT(ratios[1], 0.002);
    EXPECT_GT(ratios[fadeIn / 441 - 1], 0.95);
    EXPECT_EQ(probeText("-show_entries stream=codec_name,sample_fmt -of csv=p=0", cut.faded),
              probeText("-show_entries stream=codec_name,sample_fmt -of csv=p=0", source));
}

const Mp3FadeCase kLosslessCases[] = {
    {"s16.wav", "cp {in} {out}"},
    {"s24.wav", "ffmpeg -v error -nostdin -y -i {in} -c:a pcm_s24le {out}"},
    {"flac.flac", "ffmpeg -v error -nostdin -y -i {in} -c:a flac {out}"},
    {"float.aiff", "ffmpeg -v error -nostdin -y -i {in} -c:a pcm_f32be {out}"},
};

INSTANTIATE_TEST_SUITE_P(Lossless, LosslessFadeTable, ::testing::ValuesIn(kLosslessCases),
                         [](const auto& info) { return testNameOf(info.param.name); });

class LossyFadeTable : public FadeCli, public ::testing::WithParamInterface<Mp3FadeCase> {};

// Other lossy audio is faded only by encoding the cut again, which the output says; its length
// is still the span's, and its level follows the fades against the plain cut (a steady tone, so
// the plain cut's whole packets, where its format is cut so, do not matter).
TEST_P(LossyFadeTable, EncodesTheCutAgainWhenAskedAndSaysSo) {
    const std::string source = madeMedia(std::string("fade-") + GetParam().name, GetParam().command, fadeSource());
    ASSERT_FALSE(source.empty());
    const fs::path fadedDir = dir / "faded", plainDir = dir / "plain";
    fs::create_directories(fadedDir);
    fs::create_directories(plainDir);
    const CliResult faded = runCommand({"cut", source, "--start", "00:00:01.000", "--end", "00:00:08.000", "--out",
                                        fadedDir.string(), "--fade-in", "2", "--fade-out", "3", "--reencode"});
    const CliResult plain =
        runCommand({"cut", source, "--start", "00:00:01.000", "--end", "00:00:08.000", "--out", plainDir.string()});
    ASSERT_EQ(faded.status, 0) << faded.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(faded.err.find("encoded again with"), std::string::npos) << faded.err;
    const InterleavedAudio fadedAudio = decodeAllChannels(lastLine(faded.out));
    const InterleavedAudio plainAudio = decodeAllChannels(lastLine(plain.out));
    const size_t rate = size_t(std::stoi(probeText("-show_entries stream=sample_rate -of csv=p=0", lastLine(faded.out))));
    ASSERT_EQ(fadedAudio.frames(), 7 * rate);
    const size_t block = rate / 10; // blocks of 100 ms
    const std::vector<double> ratios = envelope(fadedAudio, plainAudio, block);
    ASSERT_EQ(ratios.size(), 70u);
    EXPECT_LT(ratios.front(), 0.02);
    EXPECT_NEAR(ratios[10], 0.0316, 0.02); // a second into the fade-in: -30 dB
    for (size_t k = 20; k < 40; ++k)       // between the fades, lossy noise aside
        EXPECT_NEAR(ratios[k], 1.0, 0.1) << "block " << k;
    EXPECT_LT(ratios.back(), 0.02);
}

const Mp3FadeCase kLossyCases[] = {
    {"aac.m4a", "ffmpeg -v error -nostdin -y -i {in} -c:a aac -b:a 128k {out}"},
    {"vorbis.ogg", "ffmpeg -v error -nostdin -y -i {in} -c:a libvorbis -q:a 4 {out}"},
    {"opus.opus", "ffmpeg -v error -nostdin -y -i {in} -c:a libopus -b:a 96k {out}"},
};

INSTANTIATE_TEST_SUITE_P(Lossy, LossyFadeTable, ::testing::ValuesIn(kLossyCases),
                         [](const auto& info) { return testNameOf(info.param.name); });

TEST_F(FadeCli, RefusedFadesWriteNothing) {
    const std::string flac = madeMedia("fade-flac.flac", kLosslessCases[2].command, fadeSource());
    const std::string out = dir.string();
    const std::vector<std::vector<std::string>> refused = {
        // together longer than the 3 s span
        {"cut", flac, "--start", "00:00:01.000", "--end", "00:00:04.000", "--out", out, "--fade-in", "2", "--fade-out", "1.5"},
        {"cut", media("cbr.mp3"), "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out, "--fade-out", "1.001"},
        // formats that would need encoding again
        {"cut", media("tone.m4a"), "--start", "00:00:00.000", "--end", "00:00:04.000", "--out", out, "--fade-in", "1"},
        {"cut", media("tone.ogg"), "--start", "00:00:00.000", "--end", "00:00:04.000", "--out", out, "--fade-out", "1"},
        {"cut", media("aac-named.mp3"), "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out, "--fade-in", "0.5"},
        // AAC that the .mp3 name cannot hold, so no encoder of its own; --reencode with no fade
        {"cut", media("aac-named.mp3"), "--start", "00:00:00.000", "--end", "00:00:01.000", "--out", out, "--fade-in", "0.5",
         "--reencode"},
        {"cut", media("tone.m4a"), "--start", "00:00:00.000", "--end", "00:00:04.000", "--out", out, "--reencode"},
        // not a length of time
        {"cut", flac, "--start", "00:00:01.000", "--end", "00:00:04.000", "--out", out, "--fade-in", "-1"},
        {"cut", flac, "--start", "00:00:01.000", "--end", "00:00:04.000", "--out", out, "--fade-out", "1s"},
        {"cut", flac, "--start", "00:00:01.000", "--end", "00:00:04.000", "--out", out, "--fade-in", ""},
        {"cut", flac, "--start", "00:00:01.000", "--end", "00:00:04.000", "--out", out, "--fade-in", "inf"},
    };
    for (const auto& words : refused) {
        const CliResult result = runCommand(words);
        EXPECT_EQ(result.status, 2) << words[1] << " " << words[words.size() - 1] << ": " << result.out;
        EXPECT_NE(result.err, "");
        EXPECT_TRUE(fs::is_empty(dir)) << words[1] << " " << words[words.size() - 1];
    }
}

} // namespace
