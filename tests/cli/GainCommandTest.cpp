// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli gain, run in-process: the MP3 written beside the others under its own name, the
// gain it applied said, a clipping gain warned of or lowered, and every refusal writing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

float peakOf(const std::string& path) {
    const InterleavedAudio audio = decodeThroughEngine(path);
    float peak = 0;
    for (float s : audio.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The applied steps from "applied ±D dB (±S steps)".
int appliedSteps(const std::string& out) {
    const size_t open = out.find(" dB (");
    return open == std::string::npos ? 999 : std::stoi(out.substr(open + 5));
}

// The fields of the LAME extension of a file LAME's command line wrote (its Info frame first,
// MPEG-1 Layer III stereo), and the CRC-16/ARC of its audio and of the tag, worked out here.
struct LameTag {
    uint32_t peak = 0;
    int radioTenths = 0; // the radio gain in 0.1 dB
    int mp3Gain = 0;
    uint16_t musicCrc = 0, tagCrc = 0;
    uint16_t audioCrc = 0, headCrc = 0;
};

uint16_t crc16Arc(const std::string& bytes, size_t from, size_t to) {
    uint16_t crc = 0;
    for (size_t i = from; i < to; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

LameTag lameTagOf(const std::string& path) {
    const std::string d = fileContents(path);
    const auto byte = [&](size_t i) { return uint32_t(uint8_t(d.at(i))); };
    const int rates[] = {44100, 48000, 32000};
    const size_t frame = 144 * 1000 * size_t(std::array{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}
                                               [byte(2) >> 4]) / size_t(rates[(byte(2) >> 2) & 3]) + ((byte(2) >> 1) & 1);
    const size_t at = 4 + 32 + 120; // after the side information and Info's fields
    EXPECT_EQ(d.substr(at, 4), "LAME");
    LameTag tag;
    tag.peak = byte(at + 11) << 24 | byte(at + 12) << 16 | byte(at + 13) << 8 | byte(at + 14);
    const uint32_t radio = byte(at + 15) << 8 | byte(at + 16);
    tag.radioTenths = int(radio & 0x1ff) * ((radio & 0x200) ? -1 : 1);
    tag.mp3Gain = int8_t(byte(at + 25));
    tag.musicCrc = uint16_t(byte(at + 32) << 8 | byte(at + 33));
    tag.tagCrc = uint16_t(byte(at + 34) << 8 | byte(at + 35));
    tag.audioCrc = crc16Arc(d, frame, d.size());
    tag.headCrc = crc16Arc(d, 0, at + 34);
    return tag;
}

using GainCli = CliFolderTest;

} // namespace

TEST_F(GainCli, WritesANewNamedFileAndSaysTheGainApplied) {
    // The source sits in the output folder: it must stay as it is.
    const fs::path source = dir / "cbr.mp3";
    fs::copy_file(media("cbr.mp3"), source);
    const std::string original = fileContents(source);

    const CliResult first = runCommand({"gain", source.string(), "--db", "-6", "--out", dir.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("applied -6.02 dB (-4 steps)\n"), std::string::npos) << first.out;
    EXPECT_EQ(fs::path(lastLine(first.out)), dir / "cbr(-6.02dB).mp3");
    const CliResult second = runCommand({"gain", source.string(), "--db", "-6", "--out", dir.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(fs::path(lastLine(second.out)), dir / "cbr(-6.02dB)_0.mp3");

    EXPECT_EQ(fileContents(source), original);
    EXPECT_EQ(fileContents(dir / "cbr(-6.02dB).mp3"), fileContents(dir / "cbr(-6.02dB)_0.mp3"));
    EXPECT_EQ(fs::file_size(dir / "cbr(-6.02dB).mp3"), original.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3); // no temporary left
}

// +12 dB drives the fixture (peak about 0.6) past full scale: without --no-clip it is applied
// and warned of; with it, the gain is the most steps that stay within full scale.
TEST_F(GainCli, ClippingGainIsWarnedOfOrLowered) {
    const float sourcePeak = peakOf(media("cbr.mp3"));
    ASSERT_GT(sourcePeak * 4, 1.0f);

    const CliResult warned = runCommand({"gain", media("cbr.mp3"), "--db", "12", "--out", dir.string()});
    ASSERT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(appliedSteps(warned.out), 8);
    EXPECT_NE(warned.err.find("clips"), std::string::npos) << warned.err;

    const CliResult lowered =
        runCommand({"gain", media("cbr.mp3"), "--db", "12", "--no-clip", "--out", dir.string()});
    ASSERT_EQ(lowered.status, 0) << lowered.err;
    const int steps = appliedSteps(lowered.out);
    EXPECT_LT(steps, 8);
    EXPECT_NE(lowered.err.find("lowered"), std::string::npos) << lowered.err;
    const float peak = peakOf(lastLine(lowered.out));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak * std::exp2(0.25f), 1.0f) << "lowered by more than needed";
    EXPECT_NEAR(peak, sourcePeak * std::exp2(steps / 4.0f), 1e-5);
}

TEST_F(GainCli, RefusalsWriteNothing) {
    const std::vector<std::vector<std::string>> refused = {
        {"gain", media("cbr.mp3"), "--db", "400", "--out", dir.string()},
        {"gain", media("cbr.mp3"), "--db", "abc", "--out", dir.string()},
        {"gain", media("cbr.mp3"), "--db", "-6"},
        {"gain", media("tone.m4a"), "--db", "-6", "--out", dir.string()},
        {"gain", media("aac-named.mp3"), "--db", "-6", "--reencode", "--out", dir.string()}, // AAC the .mp3 name cannot hold
        {"gain", media("aac-named.mp3"), "--db", "-6", "--out", dir.string()},
        {"gain", media("tone.flac"), "--db", "-96.01", "--out", dir.string()}, // beyond what lossless gain takes
        {"gain", media("random.mp3"), "--db", "-6", "--out", dir.string()},
    };
    for (const auto& words : refused) {
        const CliResult result = runCommand(words);
        EXPECT_EQ(result.status, 2) << words[1] << " " << words[3] << ": " << result.out;
        EXPECT_NE(result.err, "");
        EXPECT_TRUE(fs::is_empty(dir)) << words[1] << " " << words[3];
    }
}

TEST_F(GainCli, CtrlCLeavesNothing) {
    const CliResult result =
        runCommand({"gain", media("long10min.mp3"), "--db", "-3", "--out", dir.string()}, [] { return true; });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(fs::is_empty(dir));
}

// The applied gain is said in whole steps; no step at all writes the source's very bytes.
TEST_F(GainCli, SaysTheGainAppliedInWholeSteps) {
    const std::pair<const char*, const char*> cases[] = {
        {"-6", "applied -6.02 dB (-4 steps)\n"},
        {"0.5", "applied 0.00 dB (0 steps)\n"},
        {"1.6", "applied +1.51 dB (+1 step)\n"},
    };
    for (const auto& [decibels, said] : cases) {
        const CliResult result = runCommand({"gain", media("cbr.mp3"), "--db", decibels, "--out", dir.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), said);
        if (std::string(decibels) == "0.5") {
            EXPECT_EQ(fileContents(lastLine(result.out)), fileContents(media("cbr.mp3")));
        }
    }
}

// Lossless audio is encoded again in its own codec and sample format, every sample the source's
// times the factor (within the one step of rounding), its tags kept; a raise that would clip is
// lowered with --no-clip to leave the peak within full scale.
TEST_F(GainCli, LosslessAudioIsScaledAndEncodedAgainAsItWas) {
    struct Case {
        const char* name;
        const char* command; // {in}: a 16-bit WAV
        float lsb;
    };
    const Case cases[] = {
        {"gain-s16.flac", "ffmpeg -v error -nostdin -y -i {in} -c:a flac -metadata title=Tone {out}", 1.0f / 32768},
        {"gain-s24.wav", "ffmpeg -v error -nostdin -y -i {in} -af volume=0.9 -c:a pcm_s24le {out}", 1.0f / 8388608},
    };
    const std::string format = "-show_entries stream=codec_name,sample_fmt,bits_per_raw_sample,sample_rate,channels -of csv=p=0";
    for (const Case& c : cases) {
        const std::string source = madeMedia(c.name, c.command, media("stereo44.wav"));
        ASSERT_FALSE(source.empty()) << c.name;
        const CliResult result = runCommand({"gain", source, "--db", "-6.5", "--out", dir.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("applied -6.50 dB"), std::string::npos) << result.out;
        const std::string written = lastLine(result.out);
        EXPECT_NE(written.find("(-6.50dB)"), std::string::npos) << written;
        EXPECT_EQ(probeText(format, written), probeText(format, source)) << c.name;
        const InterleavedAudio before = decodeAllChannels(source), after = decodeAllChannels(written);
        ASSERT_EQ(after.samples.size(), before.samples.size()) << c.name;
        const float factor = std::pow(10.0f, -6.5f / 20);
        float worst = 0;
        for (size_t i = 0; i < before.samples.size(); ++i)
            worst = std::max(worst, std::fabs(after.samples[i] - before.samples[i] * factor));
        EXPECT_LE(worst, c.lsb) << c.name;
    }
    EXPECT_EQ(probeText("-show_entries format_tags=title -of csv=p=0", (dir / "gain-s16(-6.50dB).flac").string()), "Tone\n");

    const std::string flac = madeMedia("gain-s16.flac", cases[0].command, media("stereo44.wav"));
    const CliResult lowered = runCommand({"gain", flac, "--db", "20", "--no-clip", "--out", dir.string()});
    ASSERT_EQ(lowered.status, 0) << lowered.err;
    EXPECT_NE(lowered.err.find("lowered to"), std::string::npos) << lowered.err;
    const float peak = peakOf(lastLine(lowered.out));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.99f);
}

// Other lossy audio is encoded again only when asked, in its own codec at its own bit rate: the
// written file plays the source's length at the level asked, and says how it was encoded.
TEST_F(GainCli, LossyAudioIsEncodedAgainInItsOwnCodecWhenAsked) {
    const std::string codec = "-select_streams a:0 -show_entries stream=codec_name -of csv=p=0";
    const std::string opus = madeMedia("gain-tone.opus", "ffmpeg -nostdin -y -i {in} -t 6 -c:a libopus -b:a 96k {out}",
                                       mediaFile("stereo44.wav"));
    for (const std::string& name : {media("tone.m4a"), media("tone.ogg"), opus}) {
        const CliResult result = runCommand({"gain", name, "--db", "-6", "--reencode", "--out", dir.string()});
        ASSERT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_NE(result.out.find("applied -6.00 dB (encoded again with "), std::string::npos) << result.out;
        const std::string written = lastLine(result.out);
        EXPECT_EQ(probeText(codec, written), probeText(codec, name)) << name;
        const InterleavedAudio before = decodeThroughEngine(name), after = decodeThroughEngine(written);
        EXPECT_EQ(after.frames(), before.frames()) << name;
        double sumBefore = 0, sumAfter = 0;
        for (float v : before.samples)
            sumBefore += double(v) * v;
        for (float v : after.samples)
            sumAfter += double(v) * v;
        EXPECT_NEAR(10 * std::log10(sumAfter / sumBefore), -6.0, 0.3) << name;
    }
}

// A player applies the gain tags on top of the audio: they move by the change, against it, so
// the changed file is not put back to its old level (nor pushed past full scale). The MP3 is
// copied with its tag rewritten; FLAC, AAC and Opus are encoded again with their tags.
TEST_F(GainCli, MovesTheGainTagsAgainstTheChange) {
    const std::string opus = madeMedia("gain-tone.opus", "ffmpeg -nostdin -y -i {in} -t 6 -c:a libopus -b:a 96k {out}",
                                       mediaFile("stereo44.wav"));
    const struct {
        std::string source;
        const char* gainKey;
        const char* peakKey; // "" for none
        double scale;        // of a gain tag's number, per dB
    } cases[] = {{media("cbr.mp3"), "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", 1},
                 {media("tone.flac"), "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", 1},
                 {media("tone.m4a"), "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", 1},
                 {opus, "R128_TRACK_GAIN", "", 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const fs::path tagged = dir / "tagged" / fs::path(c.source).filename();
        fs::create_directories(tagged.parent_path());
        fs::create_directories(dir / "out");
        fs::copy_file(c.source, tagged);
        ASSERT_EQ(runCommand({"loudness", "--write-tags", tagged.string()}).status, 0);
        const CliResult result =
            runCommand({"gain", tagged.string(), "--db", "-6", "--reencode", "--out", (dir / "out").string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const double applied = std::stod(result.out.substr(result.out.find("applied ") + 8));
        const std::string written = lastLine(result.out);
        EXPECT_NEAR(std::stod(tagOf(written, c.gainKey)), std::stod(tagOf(tagged, c.gainKey)) - applied * c.scale,
                    c.scale * 0.0051);
        if (*c.peakKey) { // applied as said, to 0.01 dB
            EXPECT_NEAR(std::stod(tagOf(written, c.peakKey)),
                        std::stod(tagOf(tagged, c.peakKey)) * std::pow(10.0, applied / 20), 1e-4);
        }
        fs::remove_all(dir / "out");
    }
}

// The LAME extension copied with the frames follows the change too: its radio gain against it,
// its peak and MP3 gain field with it, and its CRCs of the audio and of itself made anew, checked
// here the way they were first found right in LAME's own file.
TEST_F(GainCli, TheLameTagFollowsTheChange) {
    const std::string source = madeMedia("gain-lame-tag.mp3",
                                         "ffmpeg -v error -nostdin -y -i {in} -t 4 -f wav - | lame --quiet "
                                         "--replaygain-accurate -b 128 - {out}",
                                         mediaFile("stereo44.wav"));
    ASSERT_FALSE(source.empty());
    const LameTag before = lameTagOf(source);
    ASSERT_EQ(before.musicCrc, before.audioCrc);
    ASSERT_EQ(before.tagCrc, before.headCrc);
    ASSERT_GT(before.peak, 0u);
    const CliResult result = runCommand({"gain", source, "--db", "-6", "--out", dir.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const LameTag after = lameTagOf(lastLine(result.out));
    EXPECT_EQ(after.radioTenths, before.radioTenths + 60);
    EXPECT_NEAR(after.peak, before.peak / 2.0, 1); // four steps of 2^(1/4) halve it
    EXPECT_EQ(after.mp3Gain, -4);
    EXPECT_EQ(after.musicCrc, after.audioCrc);
    EXPECT_NE(after.audioCrc, before.audioCrc);
    EXPECT_EQ(after.tagCrc, after.headCrc);
}
