// SPDX-License-Identifier: GPL-3.0-or-later
// Status bytes and indexes that a front end reads after complete, failed and cancelled runs.
#include <gtest/gtest.h>

#include <thread>

#include "engine/cut/EngineError.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/probe/MediaProbe.h"
#include "engine/cut/Transcoder.h"

namespace {

// Runs whole conversions and checks what they leave behind: a status for each input, currentIndex,
// fileProgress, the last error text and the decoded length of the output. A plan, for joins mostly
// built by joinOf, is loaded with fillContext, and runConversion returns when the run is over,
// after which the context is read. The cancel tests set abortRequested from a second thread while
// the run is going. In the status lists 1 means converted, 2 failed and -1 not processed.
EngineJob joinOf(std::vector<std::string> names, const std::string& output, int totalSeconds) {
    EngineJob plan{.inputs = {}, .output = output, .join = true, .reEncode = true, .joinTotalSeconds = totalSeconds};
    for (const std::string& name : names)
        plan.inputs.push_back(mediaFile(name));
    return plan;
}

} // namespace

TEST(RunOutcome, CompleteRunMarksEveryInputConverted) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    // The 26 s are 10 + 6 + 10 s for the three inputs, and the decoded join below must come to the
    // same length.
    fillContext(ctx, joinOf({"cbr.mp3", "mono22.wav", "tone.ogg"}, dir.path("join.mp3"), 26));
    runConversion(ctx);
    EXPECT_EQ(statusesOf(ctx, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(ctx->currentIndex.load(), 3);
    EXPECT_EQ(ctx->jobCount.load(), 3);
    EXPECT_GE(ctx->fileProgress.load(), 90);
    EXPECT_LE(ctx->fileProgress.load(), 100);
    EXPECT_EQ(lastEngineError(), "");
    EXPECT_NEAR(decodeAudio(dir.path("join.mp3")).seconds(), 26.0, 0.03);
}

TEST(RunOutcome, UnopenableSecondInputEndsTheRunThere) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    EngineJob plan = joinOf({"cbr.mp3", "tone.flac", "mono22.wav"}, dir.path("join.mp3"), 24);
    // Replaced after joinOf, which turns every name into a fixture path; this one points into the
    // scratch directory, where no such file was made.
    plan.inputs[1] = dir.path("vanished.flac");
    fillContext(ctx, plan);
    runConversion(ctx);
    EXPECT_EQ(statusesOf(ctx, 3), (std::vector<int>{1, 2, -1}));
    // The index stays on the input that failed, and the third input is never reached.
    EXPECT_EQ(ctx->currentIndex.load(), 1);
    EXPECT_NE(lastEngineError().find("vanished.flac"), std::string::npos) << lastEngineError();
    EXPECT_NE(lastEngineError().find("No such file"), std::string::npos) << lastEngineError();
    // What was written before the failure is a finished, playable file.
    EXPECT_NEAR(decodeAudio(dir.path("join.mp3")).seconds(), 10.0, 0.03);
}

TEST(RunOutcome, CancelFromAnotherThreadDuringSecondInput) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    // The second input lasts 600 s (616 = 10 + 600 + 6), which leaves the canceller time to act
    // before it ends.
    fillContext(ctx, joinOf({"cbr.mp3", "long10min.mp3", "mono22.wav"}, dir.path("join.mp3"), 616));
    std::thread canceller([ctx] {
        // Index 1 means the first input is finished, so the abort falls in the second.
        while (ctx->currentIndex.load() < 1)
            std::this_thread::yield();
        ctx->abortRequested.store(1);
    });
    runConversion(ctx);
    // A std::thread destroyed while still joinable terminates the process, so join before anything
    // that could leave the test early.
    canceller.join();
    EXPECT_EQ(statusesOf(ctx, 3), (std::vector<int>{1, -1, -1}));
    // A cancelled input counts as passed in the index, giving 2, although its status stays -1; an
    // input that cannot be opened leaves the index on itself.
    EXPECT_EQ(ctx->currentIndex.load(), 2);
    // The partial output is finished: all of the first input and the start of the second.
    const double seconds = decodeAudio(dir.path("join.mp3")).seconds();
    EXPECT_GE(seconds, 10.0);
    EXPECT_LT(seconds, 600.0);
}

TEST(RunOutcome, JoinInputWithoutAudioFailsAndTheRunGoesOn) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, joinOf({"mono22.wav", "cover.png", "cbr.mp3"}, dir.path("join.mp3"), 16));
    runConversion(ctx);
    // Unlike a file that cannot be opened, one without audio is marked failed and skipped: the
    // index still reaches 3 and the output holds 6 + 10 = 16 s.
    EXPECT_EQ(statusesOf(ctx, 3), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ctx->currentIndex.load(), 3);
    EXPECT_NE(lastEngineError().find("cover.png"), std::string::npos) << lastEngineError();
    EXPECT_NEAR(decodeAudio(dir.path("join.mp3")).seconds(), 16.0, 0.03);
}

TEST(RunOutcome, CancelledCutStillLeavesAFinishedFile) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {mediaFile("long10min.mp3")}, .output = dir.path("cut.mp3"), .reEncode = true,
                      .startSeconds = 0, .spanSeconds = 600});
    std::thread canceller([ctx] {
        // Progress is in percent: 1 % of 600 s is 6 s, which is where the lower bound on the
        // output's length comes from.
        while (ctx->fileProgress.load() < 1)
            std::this_thread::yield();
        ctx->abortRequested.store(1);
    });
    runConversion(ctx);
    canceller.join();
    EXPECT_EQ(statusesOf(ctx, 1), std::vector<int>{kStatusNotProcessed});
    EXPECT_EQ(ctx->currentIndex.load(), 1);
    const double seconds = decodeAudio(dir.path("cut.mp3")).seconds();
    EXPECT_GE(seconds, 6.0);
    EXPECT_LT(seconds, 600.0);
}

TEST(RunOutcome, MoreInputsThanTheRecordHoldsAreRefusedUnwritten) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    EngineJob plan = joinOf({"cbr.mp3"}, dir.path("join.mp3"), 10);
    fillContext(ctx, plan);
    // Raised by hand after a valid fill, to one more than the record holds. The run must refuse on
    // the count alone: only the first status turns to failed, and no output file is created.
    ctx->inputCount = ctx->jobCount = kMaxInputs + 1;
    runConversion(ctx);
    EXPECT_EQ(ctx->fileStatus[0].load(), kStatusFailed);
    EXPECT_EQ(ctx->fileStatus[1].load(), kStatusNotProcessed);
    EXPECT_EQ(ctx->currentIndex.load(), 0);
    EXPECT_FALSE(fileExists(dir.path("join.mp3")));
    EXPECT_FALSE(lastEngineError().empty());
}

TEST(RunOutcome, JoinWithoutAWholeSecondDoesNotDivideByZero) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    // A total of 0 s would be the divisor of the progress, yet both inputs hold audio that must
    // still be converted.
    fillContext(ctx, joinOf({"mono22.wav", "truncated.mp3"}, dir.path("join.mp3"), 0));
    runConversion(ctx);
    EXPECT_EQ(statusesOf(ctx, 2), (std::vector<int>{1, 1}));
    EXPECT_GE(ctx->fileProgress.load(), 0);
    EXPECT_LE(ctx->fileProgress.load(), 100);
}

TEST(RunOutcome, EmptyRunReturnsAtOnce) {
    ConversionContext* ctx = conversionContext();
    // A default plan has no inputs, so there is no status to check, only the index and the
    // progress at 0.
    fillContext(ctx, EngineJob{});
    runConversion(ctx);
    EXPECT_EQ(ctx->currentIndex.load(), 0);
    EXPECT_EQ(ctx->fileProgress.load(), 0);
}

TEST(RunOutcome, CutWithoutSpanWritesAnEmptyFinishedFile) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    for (bool reEncode : {false, true}) {
        const std::string out = dir.path(reEncode ? "re.mp3" : "copy.mp3");
        fillContext(ctx, {.inputs = {mediaFile("cbr.mp3")}, .output = out, .reEncode = reEncode, .startSeconds = 2});
        runConversion(ctx);
        EXPECT_EQ(statusesOf(ctx, 1), std::vector<int>{1});
        EXPECT_TRUE(fileExists(out));
        // Leaves room for a single MP3 frame: 1152 samples at 44100 Hz last about 0.026 s.
        EXPECT_LT(decodeAudio(out).seconds(), 0.03);
    }
}

// Broken files never crash the engine or leak; each is refused by the probe or fails the run.
TEST(RunOutcome, BrokenFilesAreRefused) {
    struct Broken {
        const char* name;
        double start; // the truncated MP3 still claims its full length in its header
    };
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    // The truncated file holds less than 0.3 s of audio, so a start at 2 s lies past its end and
    // the run fails; from 0 the same file converts, as TruncatedMp3GivesWhatItHolds shows.
    for (const Broken& file : {Broken{"empty.mp3", 0}, Broken{"random.mp3", 0}, Broken{"truncated.mp3", 2}}) {
        ctx->probePath = mediaFile(file.name);
        const int probed = probeMedia(ctx);
        for (bool reEncode : {false, true}) {
            fillContext(ctx, {.inputs = {mediaFile(file.name)},
                              .output = dir.path(std::string(reEncode ? "re-" : "copy-") + file.name),
                              .reEncode = reEncode,
                              .startSeconds = file.start,
                              .spanSeconds = 5});
            runConversion(ctx);
            EXPECT_TRUE(probed < 0 || ctx->fileStatus[0].load() == kStatusFailed)
                << file.name << " reEncode " << reEncode << " probe " << probed;
            EXPECT_EQ(ctx->fileStatus[0].load(), kStatusFailed) << file.name << " reEncode " << reEncode;
            EXPECT_FALSE(lastEngineError().empty());
        }
    }
}

TEST(RunOutcome, TruncatedMp3GivesWhatItHolds) {
    ScratchDir dir;
    ConversionContext* ctx = conversionContext();
    // Asks for 5 s from a file that ends long before: running out of input early is a short
    // success, not a failure.
    fillContext(ctx, {.inputs = {mediaFile("truncated.mp3")}, .output = dir.path("cut.mp3"), .spanSeconds = 5});
    runConversion(ctx);
    EXPECT_EQ(ctx->fileStatus[0].load(), kStatusConverted);
    const double seconds = decodeAudio(dir.path("cut.mp3")).seconds();
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 0.3);
}
