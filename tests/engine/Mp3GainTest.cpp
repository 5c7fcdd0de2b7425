// SPDX-License-Identifier: GPL-3.0-or-later
// The gain of MP3 files changed in their granules' global gain, without encoding again: every
// kind of Layer III stream decodes to the source's samples scaled, every byte but the gains (and
// the CRC that covers them) stays as it was, and a gain past the 8-bit range is held at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/gain/GainSteps.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3GainWriter.h"
#include "engine/mp3/Mp3GranuleGain.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Where global_gain lies in the side information, counted by hand from the syntax (independently
// of the code under test): MPEG-1 mono and stereo, MPEG-2/2.5 mono and stereo.
std::vector<int> expectedGainOffsets(const Mp3Header& header) {
    if (header.mpeg1)
        return header.mono ? std::vector<int>{39, 98} : std::vector<int>{41, 100, 159, 218};
    return header.mono ? std::vector<int>{30} : std::vector<int>{31, 94};
}

int bitsAt(const uint8_t* bytes, int bit, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 1 | ((bytes[(bit + i) / 8] >> (7 - (bit + i) % 8)) & 1);
    return value;
}

void setBitsAt(uint8_t* bytes, int bit, int count, int value) {
    for (int i = 0; i < count; ++i) {
        const uint8_t mask = uint8_t(0x80 >> ((bit + i) % 8));
        bytes[(bit + i) / 8] = (value >> (count - 1 - i)) & 1 ? bytes[(bit + i) / 8] | mask : bytes[(bit + i) / 8] & ~mask;
    }
}

// The global gains of every indexed frame of the file, read at the hand-counted offsets.
std::vector<int> gainsOf(const std::vector<uint8_t>& file, const Mp3FrameIndex& index) {
    std::vector<int> gains;
    for (size_t k = 0; k < index.frames().size(); ++k) {
        const uint8_t* frame = file.data() + index.frames()[k].offset;
        const Mp3Header header = *readMp3Header(frame);
        for (int offset : expectedGainOffsets(header))
            gains.push_back(bitsAt(frame + 4 + (header.crc ? 2 : 0), offset, 8));
    }
    return gains;
}

int expectedGain(int source, int steps) { return source == 0 ? 0 : std::clamp(source + steps, 0, 255); }

// Two tones with a pause of digital silence, so some granules are near silent.
std::string gainSource() {
    return madeMedia("gain-source.wav",
                     "ffmpeg -v error -nostdin -y -f lavfi -i "
                     "'aevalsrc=if(between(t\\,1\\,1.5)\\,0\\,0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1250*t))|"
                     "0.25*sin(2*PI*660*t)+0.05*(random(1)*2-1):s=44100:d=4' -c:a pcm_s16le {out}",
                     "");
}

struct GainCase {
    const char* name;
    const char* command; // {in}: gainSource()
    bool crc;
};

void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

const GainCase kCases[] = {
    {"mpeg1-stereo-128k.mp3", "ffmpeg -v error -nostdin -y -i {in} -c:a libmp3lame -b:a 128k {out}", false},
    {"mpeg1-mono.mp3", "lame --quiet -m m -b 64 {in} {out}", false},
    {"mpeg2-22k.mp3", "lame --quiet --resample 22.05 -b 64 {in} {out}", false},
    {"mpeg25-11k-mono.mp3", "lame --quiet --resample 11.025 -m m -b 16 {in} {out}", false},
    {"mpeg1-crc-tagged.mp3", "lame --quiet -p -b 128 --add-id3v2 --tt Title --ta Artist {in} {out}", true},
    {"mpeg2-crc.mp3", "lame --quiet -p --resample 22.05 -b 48 {in} {out}", true},
    {"vbr.mp3", "lame --quiet -V 4 {in} {out}", false},
};

// What ffmpeg says of a file when it checks every frame's CRC.
std::string crcComplaints(const std::string& path) {
    return commandOutput("(ffmpeg -v error -nostdin -err_detect crccheck -i '" + path + "' -f null - 2>&1)");
}

class Mp3GainTable : public ::testing::TestWithParam<GainCase> {};

TEST_P(Mp3GainTable, ScalesTheDecodeAndChangesOnlyTheGains) {
    const GainCase& c = GetParam();
    const std::string source = madeMedia(std::string("gain-") + c.name, c.command, gainSource());
    ASSERT_FALSE(source.empty());
    const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(source);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->firstHeader().crc, c.crc);
    ScratchDir dir;
    const std::string out = dir.path(c.name);

    const Mp3GainWritten written = writeMp3WithGain(source, *index, out, -4);

    ASSERT_FALSE(written.error) << written.error.reason;
    const std::vector<int> blocks = expectedGainOffsets(index->firstHeader());
    EXPECT_EQ(written.tally.frames, int64_t(index->frames().size()));
    EXPECT_EQ(written.tally.granules, written.tally.frames * int64_t(blocks.size()));
    EXPECT_EQ(written.tally.clamped, 0);

    // Only the side information (and the CRC before it) of the audio frames may differ, and in
    // the header frame's LAME extension its gain, peak and CRC fields: the tags, the rest of the
    // header frame and every frame's size and main data are the source's own.
    const std::vector<uint8_t> before = readAll(source), after = readAll(out);
    ASSERT_EQ(before.size(), after.size());
    std::vector<bool> mayChange(before.size(), false);
    const auto audio = before.begin() + index->frames()[0].offset;
    auto info = audio; // the header frame's own name, after any ID3v2 tag (whose text may name LAME)
    for (const std::string name : {"Info", "Xing"})
        if (const auto found = std::search(before.begin(), audio, name.begin(), name.end()); found != audio)
            info = found;
    for (const std::string name : {"LAME", "Lavc", "Lavf"}) // the encoder's name opens the extension
        if (const auto lame = std::search(info, audio, name.begin(), name.end()); lame != audio)
            for (const int field : {11, 12, 13, 14, 15, 16, 17, 18, 25, 32, 33, 34, 35})
                mayChange[size_t(lame - before.begin() + field)] = true;
    for (size_t k = 0; k < index->frames().size(); ++k) {
        const Mp3IndexedFrame frame = index->frames()[k];
        const Mp3Header header = *readMp3Header(before.data() + frame.offset);
        std::fill_n(mayChange.begin() + frame.offset + 4, header.mainDataOffset() - 4, true);
    }
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_TRUE(mayChange[i] || before[i] == after[i]) << "byte " << i << " changed";

    const std::vector<int> sourceGains = gainsOf(before, *index), gains = gainsOf(after, *index);
    ASSERT_EQ(sourceGains.size(), gains.size());
    for (size_t g = 0; g < gains.size(); ++g)
        ASSERT_EQ(gains[g], expectedGain(sourceGains[g], -4)) << "granule block " << g;

    // -4 steps is 2^-1: the decode is the source's halved, sample for sample.
    const InterleavedAudio a = decodeThroughEngine(source), b = decodeThroughEngine(out);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    ASSERT_GT(a.samples.size(), 0u);
    for (size_t i = 0; i < a.samples.size(); ++i)
        ASSERT_NEAR(b.samples[i], a.samples[i] * 0.5f, 2e-6) << "sample " << i;

    if (c.crc) {
        for (size_t k = 0; k < index->frames().size(); ++k) {
            const uint8_t* frame = after.data() + index->frames()[k].offset;
            ASSERT_EQ(mp3FrameCrc(frame, *readMp3Header(frame)), frame[4] << 8 | frame[5]) << "frame " << k;
        }
        EXPECT_EQ(crcComplaints(out), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Mp3GainTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testNameOf(info.param.name); });

// The checker the CRC cases trust does look at CRCs: a gain changed without the CRC written
// again is reported.
TEST(Mp3Gain, StaleCrcIsReportedByTheChecker) {
    const std::string source = madeMedia("gain-mpeg1-crc-tagged.mp3", kCases[4].command, gainSource());
    ASSERT_FALSE(source.empty());
    const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(source);
    ASSERT_TRUE(index);
    std::vector<uint8_t> bytes = readAll(source);
    uint8_t* frame = bytes.data() + index->frames()[10].offset;
    setBitsAt(frame + 6, 41, 8, bitsAt(frame + 6, 41, 8) - 1);
    ScratchDir dir;
    writeAll(dir.path("stale.mp3"), bytes);
    EXPECT_NE(crcComplaints(dir.path("stale.mp3")), "");
}

// A granule at global gain 0 stays at 0, and gains pushed past either end of the 8-bit range
// are held there and counted.
TEST(Mp3Gain, SilentGranulesStayAndTheRangeEndsHold) {
    const std::string source = madeMedia("gain-mpeg1-stereo-128k.mp3", kCases[0].command, gainSource());
    ASSERT_FALSE(source.empty());
    const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(source);
    ASSERT_TRUE(index);
    std::vector<uint8_t> bytes = readAll(source);
    const int silentFrames = 5;
    for (int k = 20; k < 20 + silentFrames; ++k)
        for (int offset : expectedGainOffsets(index->firstHeader()))
            setBitsAt(bytes.data() + index->frames()[size_t(k)].offset + 4, offset, 8, 0);
    ScratchDir dir;
    const std::string planted = dir.path("silent.mp3");
    writeAll(planted, bytes);
    const std::vector<int> sourceGains = gainsOf(bytes, *index);
    const int64_t silent = std::count(sourceGains.begin(), sourceGains.end(), 0);
    ASSERT_GE(silent, silentFrames * 4);

    for (int steps : {4, 255, -255}) {
        SCOPED_TRACE(steps);
        const std::string out = dir.path("out" + std::to_string(steps) + ".mp3");
        const Mp3GainWritten written = writeMp3WithGain(planted, *index, out, steps);
        ASSERT_FALSE(written.error) << written.error.reason;
        const std::vector<int> gains = gainsOf(readAll(out), *index);
        int64_t clamped = 0;
        for (size_t g = 0; g < gains.size(); ++g) {
            ASSERT_EQ(gains[g], expectedGain(sourceGains[g], steps)) << "granule block " << g;
            clamped += sourceGains[g] != 0 && (sourceGains[g] + steps < 0 || sourceGains[g] + steps > 255);
        }
        EXPECT_EQ(written.tally.silent, silent);
        EXPECT_EQ(written.tally.clamped, clamped);
        EXPECT_EQ(clamped > 0, steps != 4);
    }
}

TEST(Mp3Gain, GainOffsetsFollowTheSideInformationLayout) {
    // Headers of MPEG-1 44.1 kHz, MPEG-2 22.05 kHz and MPEG-2.5 11.025 kHz, stereo and mono.
    for (uint32_t word : {0xFFFB9000u, 0xFFFB90C0u, 0xFFF39000u, 0xFFF390C0u, 0xFFE39000u, 0xFFE390C0u}) {
        const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
        const Mp3Header header = *readMp3Header(bytes);
        int offsets[4];
        const int count = globalGainBitOffsets(header, offsets);
        EXPECT_EQ(std::vector<int>(offsets, offsets + count), expectedGainOffsets(header)) << std::hex << word;
    }
}

TEST(GainSteps, DecibelsRoundToWholeStepsWithinTheRange) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-6", -4}, {"0", 0}, {"1.5", 1}, {"+3", 2}, {"-0.7", 0}, {"383.8", 255}, {"-383.8", -255},
        {"385", std::nullopt}, {"400", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e2", std::nullopt}, {" 6", std::nullopt},
        {"6dB", std::nullopt}, {"-", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& [text, steps] : cases)
        EXPECT_EQ(gainStepsOf(text), steps) << "'" << text << "'";
}

TEST(GainSteps, ClippingGainIsLoweredToTheLastStepWithinFullScale) {
    EXPECT_FALSE(gainClips(4, 0.5)); // exactly full scale
    EXPECT_TRUE(gainClips(5, 0.5));
    EXPECT_EQ(stepsWithinFullScale(12, 0.5), 4);
    EXPECT_EQ(stepsWithinFullScale(3, 0.5), 3);
    EXPECT_EQ(stepsWithinFullScale(6, 0.0), 6);
    EXPECT_EQ(stepsWithinFullScale(2, 1.5), -3); // a source already past full scale
}

} // namespace
