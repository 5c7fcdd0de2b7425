// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts that copy the input's packets: where they start, how long they last, what they keep.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineTestSupport.h"
#include "engine/cut/Transcoder.h"

namespace {

constexpr double kMp3Packet = 1152.0 / 44100; // one MPEG-1 Layer III frame

int runCut(const std::string& input, const std::string& output, double start, double span) {
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {input}, .output = output, .startSeconds = start, .spanSeconds = span});
    runConversion(ctx);
    return ctx->fileStatus[0].load();
}

// Where in the reference (seconds) the output's audio begins, found by matching samples.
double startInReference(const DecodedAudio& reference, double referenceStart, const DecodedAudio& out,
                        double expected, double window) {
    const long centre = std::lround((expected - referenceStart) * reference.rate);
    const long reach = std::lround(window * reference.rate);
    // Past the first frames, whose decoding depends on audio before the cut.
    const size_t from = 4096, length = 4096;
    const long lag = bestLag(reference, out, from, length, centre - reach, centre + reach);
    EXPECT_LT(lagError(reference, out, from, length, lag), 1e-8) << "no exact match near the expected start";
    return referenceStart + double(lag) / reference.rate;
}

} // namespace

TEST(CopyCut, SixtySecondsFromFiveMinutesOfATenMinuteMp3) {
    ScratchDir dir;
    const std::string input = mediaFile("long10min.mp3"), output = dir.path("cut.mp3");
    ASSERT_EQ(runCut(input, output, 300, 60), kStatusConverted);
    EXPECT_EQ(probeText("-show_entries stream=codec_name,sample_rate -of csv=p=0", output), "mp3,44100\n");

    const DecodedAudio out = decodeAudio(output);
    const DecodedAudio reference = decodeAudio(input, "-ss 295 -t 70");
    EXPECT_NEAR(startInReference(reference, 295, out, 300, 0.1), 300, kMp3Packet);
    EXPECT_NEAR(out.seconds(), 60, kMp3Packet);
}

TEST(CopyCut, StartAtZeroDoesNotSeekAndKeepsTheBeginning) {
    ScratchDir dir;
    const std::string input = mediaFile("cbr.mp3"), output = dir.path("cut.mp3");
    ASSERT_EQ(runCut(input, output, 0, 4), kStatusConverted);
    EXPECT_EQ(conversionContext()->startSeconds[0], 0.0); // the container start time is not added
    const DecodedAudio out = decodeAudio(output);
    // The copy keeps the encoder's start-up samples that the source's header told players to skip.
    EXPECT_NEAR(startInReference(decodeAudio(input), 0, out, 0, 0.05), 0, kMp3Packet);
    EXPECT_NEAR(out.seconds(), 4, 2 * kMp3Packet);
}

TEST(CopyCut, StartCountsFromTheContainersOwnStartTime) {
    ScratchDir dir;
    const std::string output = dir.path("cut.mka");
    ASSERT_EQ(runCut(mediaFile("offset.mka"), output, 4, 2), kStatusConverted);
    EXPECT_DOUBLE_EQ(conversionContext()->inputStartTime, 1.2);
    EXPECT_DOUBLE_EQ(conversionContext()->startSeconds[0], 5.2);
    const double flacPacket = 4608.0 / 44100;
    const DecodedAudio out = decodeAudio(output);
    EXPECT_NEAR(startInReference(decodeAudio(mediaFile("stereo44.wav")), 0, out, 4, 0.2), 4, flacPacket);
    EXPECT_NEAR(out.seconds(), 2, flacPacket);
}

// A copied MP3 cut decodes to exactly the marked samples: same length, no shift, same audio,
// from the first sample (where the frame before the start is copied for its bit reservoir)
// to the last (where the header's end padding trims the last frame).
TEST(CopyCut, Mp3CutDecodesToTheMarkedSamples) {
    struct Case {
        const char* file;
        double start, end; // seconds; the end of a 10 s file is the end of its audio
    };
    for (const Case& c : {Case{"cbr.mp3", 0, 2}, Case{"cbr.mp3", 3.217, 5}, Case{"cbr.mp3", 8.5, 10},
                          Case{"vbr.mp3", 0, 2}, Case{"vbr.mp3", 3.217, 5}, Case{"vbr.mp3", 8.5, 10}}) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.start));
        ScratchDir dir;
        const std::string input = mediaFile(c.file), output = dir.path("cut.mp3");
        ASSERT_EQ(runCut(input, output, c.start, c.end - c.start), kStatusConverted);
        const DecodedAudio whole = decodeAudio(input), out = decodeAudio(output);
        const long first = std::lround(c.start * whole.rate);
        const size_t expected = std::min<size_t>(std::lround(c.end * whole.rate), whole.samples.size()) - first;
        EXPECT_EQ(out.samples.size(), expected);
        for (size_t at : {size_t(0), out.samples.size() / 2, out.samples.size() - 1024}) {
            EXPECT_EQ(bestLag(whole, out, at, 1024, first - 64, first + 64), first) << "at " << at;
            EXPECT_LT(lagError(whole, out, at, 1024, first), 1e-8) << "at " << at;
        }
    }
}

// Deep into a long file the cut finds its frames by the frame index; they must still be the
// ones at the marked time, with the Info header and without one.
TEST(CopyCut, ConstantBitRateSeekKeepsTheCutExact) {
    for (const char* file : {"long10min.mp3", "long10min-noheader.mp3"}) {
        SCOPED_TRACE(file);
        ScratchDir dir;
        const std::string input = mediaFile(file), output = dir.path("cut.mp3");
        ASSERT_EQ(runCut(input, output, 423.217, 1.783), kStatusConverted);
        const DecodedAudio around = decodeAudio(input, "-ss 420 -t 10"), out = decodeAudio(output);
        const long first = std::lround(3.217 * around.rate);
        EXPECT_EQ(out.samples.size(), size_t(std::lround(1.783 * around.rate)));
        for (size_t at : {size_t(0), out.samples.size() - 1024}) {
            EXPECT_EQ(bestLag(around, out, at, 1024, first - 64, first + 64), first) << "at " << at;
            EXPECT_LT(lagError(around, out, at, 1024, first), 1e-8) << "at " << at;
        }
    }
}
