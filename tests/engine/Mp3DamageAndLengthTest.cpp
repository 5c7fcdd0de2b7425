// SPDX-License-Identifier: GPL-3.0-or-later
// MP3 files whose headers lie or whose frames are damaged: the probe gives the length a decoder
// plays, and a cut still holds the whole marked span. And the long speech file of an audiobook,
// cut deep inside.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/engine/EngineTestSupport.h"
#include "engine/probe/MediaProbe.h"
#include "engine/cut/CutCheck.h"
#include "engine/mp3/Mp3ExactCut.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3FrameList.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/cut/Transcoder.h"

namespace {

std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Five seconds of 48 kbit/s mono speech-like audio with an Info header.
std::string speech() {
    return madeMedia("speech5s-48k.mp3",
                     "ffmpeg -v error -nostdin -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*(150*t+40*t*t)):s=32000:d=5' "
                     "-c:a libmp3lame -b:a 48k {out}",
                     "");
}

void setInfoFrameCount(std::vector<char>& bytes, uint32_t count) {
    const std::string_view data(bytes.data(), bytes.size());
    const size_t info = data.find("Info");
    ASSERT_NE(info, std::string_view::npos);
    for (int k = 0; k < 4; ++k)
        bytes[info + 8 + size_t(k)] = char(count >> (24 - 8 * k));
}

int64_t probedMicros(const std::string& path) {
    ConversionContext* ctx = conversionContext();
    ctx->probePath = path;
    EXPECT_EQ(probeMedia(ctx), 0);
    return ctx->probedDuration;
}

int runCut(const std::string& input, const std::string& output, double start, double span) {
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {input}, .output = output, .startSeconds = start, .spanSeconds = span});
    runConversion(ctx);
    return ctx->fileStatus[0].load();
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<char>&);
    // Frames the probe may differ from FFmpeg's decode by: where bytes are lost, its parser
    // takes a frame or two more or fewer around the damage depending on the bytes that follow.
    int framesOff;
};

const Damage kDamages[] = {
    {"frame_count_0x7FFFFFFF", [](std::vector<char>& b) { setInfoFrameCount(b, 0x7FFFFFFF); }, 0},
    {"frame_count_1", [](std::vector<char>& b) { setInfoFrameCount(b, 1); }, 0},
    {"four_bytes_deleted",
     [](std::vector<char>& b) { b.erase(b.begin() + long(b.size() / 2), b.begin() + long(b.size() / 2) + 4); }, 2},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedMp3 : public testing::TestWithParam<Damage> {};

TEST_P(DamagedMp3, ProbeGivesThePlayedLengthAndACutHoldsTheWholeSpan) {
    const std::string source = speech();
    ASSERT_FALSE(source.empty());
    ScratchDir dir;
    const std::string damaged = dir.path("damaged.mp3");
    std::vector<char> bytes = readAll(source);
    GetParam().apply(bytes);
    writeAll(damaged, bytes);

    const InterleavedAudio played = decodeAllChannels(damaged);
    EXPECT_NEAR(double(probedMicros(damaged)), played.frames() * 1e6 / played.rate,
                (1 + 1152 * GetParam().framesOff) * 1e6 / played.rate);

    // Across the middle, where the deleted bytes lie.
    const std::string cut = dir.path("cut.mp3");
    ASSERT_EQ(runCut(damaged, cut, 1.0, 2.024), kStatusConverted);
    EXPECT_EQ(decodeAllChannels(cut).frames(), size_t(2.024 * played.rate + 0.5));
}

INSTANTIATE_TEST_SUITE_P(Headers, DamagedMp3, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The check a copied cut passes before "done" tells a span one sample off or one sample long.
TEST(Mp3CutCheck, TellsAShiftOrALengthOfOneSample) {
    const std::string source = speech();
    ASSERT_FALSE(source.empty());
    const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(source);
    ASSERT_TRUE(index);
    ScratchDir dir;
    const std::string cut = dir.path("cut.mp3");
    ASSERT_EQ(runCut(source, cut, 1.0, 2.0), kStatusConverted);
    auto check = [&](int64_t fromTicks, int64_t toTicks) {
        return checkCut({cut, source, MarkTime::fromTicks(fromTicks), MarkTime::fromTicks(toTicks),
                         std::make_shared<const Mp3FrameIndex>(*index)});
    };
    const int64_t second = MarkTime::kTicksPerSecond, sample = MarkTime::fromSample(1, index->sampleRate()).ticks();
    EXPECT_TRUE(check(second, 3 * second).passed()) << check(second, 3 * second).failure.reason;
    EXPECT_FALSE(check(second + sample, 3 * second + sample).passed());
    EXPECT_FALSE(check(second, 3 * second + sample).passed());
}

// An hour of 48 kbit/s mono, cut from 45:00 to 46:00: exactly the minute of the source there.
TEST(LongMp3, MinuteDeepInAnHourOfSpeechIsExact) {
    const std::string source = madeMedia(
        "speech60min-48k.mp3",
        "ffmpeg -v error -nostdin -y -f lavfi -i 'anoisesrc=d=3600:c=pink:a=0.3:r=44100' -ac 1 "
        "-c:a libmp3lame -b:a 48k {out}",
        "");
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(probedMicros(source), 3600000000);
    ScratchDir dir;
    const std::string cut = dir.path("cut.mp3");
    ASSERT_EQ(runCut(source, cut, 2700, 60), kStatusConverted);
    const DecodedAudio wanted = decodeAudio(source, "-ss 2700 -t 60"), got = decodeAudio(cut);
    ASSERT_EQ(got.samples.size(), size_t(60 * 44100));
    ASSERT_EQ(wanted.samples.size(), got.samples.size());
    EXPECT_EQ(wanted.samples, got.samples);
}

// The frame list of a file of any length: each frame where it was found (across bit rate
// changes, padding and stretches of damage between frames) in about a byte and a quarter.
TEST(Mp3FrameList, EveryFrameWhereItWasFoundInAByteAndAQuarterEach) {
    const uint8_t word[4] = {0xFF, 0xFB, 0x90, 0x64}; // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
    const std::optional<Mp3Header> first = readMp3Header(word);
    ASSERT_TRUE(first);
    Mp3FrameList list;
    list.reserve(300000); // as the scan does, from the file's size
    std::vector<Mp3IndexedFrame> expected;
    int64_t offset = 4096;
    for (int k = 0; k < 300000; ++k) {
        std::optional<Mp3Header> header = withBitRateIndex(*first, 1 + k % 14);
        ASSERT_TRUE(header);
        header->padded = k % 3 == 0;
        header->word |= header->padded ? 1u << 9 : 0;
        header->bytes += header->padded;
        if (k % 1000 == 999)
            offset += 1 + k % 700; // damage stepped over
        ASSERT_TRUE(list.add(offset, *header));
        expected.push_back({offset, header->bytes});
        offset += header->bytes;
    }
    ASSERT_EQ(list.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const Mp3IndexedFrame found = list[k];
        ASSERT_EQ(found.offset, expected[k].offset) << "frame " << k;
        ASSERT_EQ(found.bytes, expected[k].bytes) << "frame " << k;
    }
    EXPECT_LE(double(list.memoryBytes()) / double(list.size()), 1.3);
    // A header of another stream's sizes under a code already seen is no frame of this one.
    std::optional<Mp3Header> other = withBitRateIndex(*first, 5);
    other->bytes += 7;
    EXPECT_FALSE(list.add(offset, *other));
    EXPECT_EQ(list.size(), expected.size());
}

// The lead-in the LAME header asks a decoder to drop from a cut's start: at most 3935 samples
// (a silent lead frame, the frames the overlap and the synthesis filter need, and the offset
// into the first wanted frame), well inside the header's 12 bits, wherever the cut starts.
TEST(Mp3ExactCut, LeadInIsAtMost3935Samples) {
    for (const std::string& source : {speech(), mediaFile("mono22-8k.mp3")}) {
        SCOPED_TRACE(source);
        const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(source);
        ASSERT_TRUE(index);
        int64_t most = 0;
        for (int64_t start = 0; start < 3 * 2 * 1152; ++start) {
            const std::optional<Mp3CutPlan> plan = planMp3Cut(*index, start, start + 1);
            ASSERT_TRUE(plan) << start;
            most = std::max(most, plan->startSkip);
        }
        EXPECT_EQ(most, index->samplesPerFrame() == 1152 ? 3935 : 2783);
    }
}

} // namespace
