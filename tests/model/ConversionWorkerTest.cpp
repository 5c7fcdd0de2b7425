// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "engine/cut/EngineError.h"
#include "model/DiagnosticLog.h"
#include "tests/model/ModelFixture.h"

namespace {

// Checks how ConversionWorker::run fills the process-wide context from a request, the items in the
// list in use and the current profile, without a ConversionRun around it. The default engine only
// counts its calls, so what a test reads afterwards is what the worker filled in. A test adds
// items, sets the profile, calls the run helper and inspects the context it returns. Each call
// refills that same context, so a pointer kept from an earlier call shows the latest values.
class Driver : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Has to follow the base SetUp, whose reset would take this engine out again.
        ConversionWorker::setEngine([this](ConversionContext*) { ++engineRuns; });
    }

    // The request is a member and only its cutter flag and path are overwritten here, so anything
    // else a test sets on it carries over to the next call.
    ConversionContext* run(int32_t isCutter, const std::string& out = "/out/x.mp3") {
        info.setIsCutter(isCutter);
        info.setFullPath(out);
        ConversionWorker::run(info);
        return conversionContext();
    }

    // The profile takes its figures as text, which lets tests pass units, signs and empty strings
    // as well as numbers.
    void setProfile(const char* bitrate, const char* channels, const char* rate) {
        currentSetting().setABitrate(bitrate);
        currentSetting().setAChannels(channels);
        currentSetting().setASamplerate(rate);
    }

    RunRequest info;
    int engineRuns = 0;
};

TEST_F(Driver, CutGivesSecondsAndCopiesWithoutMislabelledFlags) {
    addItem("/in/a.wav", 1500, 4000);
    setProfile("192000", "2", "44100");
    ConversionContext* ctx = run(1);
    EXPECT_EQ(engineRuns, 1);
    EXPECT_EQ(ctx->inputCount, 1);
    EXPECT_EQ(ctx->jobCount, 1);
    EXPECT_EQ(ctx->inputPaths[0], "/in/a.wav");
    EXPECT_STREQ(ctx->outputPaths[0], "/out/x.mp3");
    // Item times are milliseconds for a cut and the context holds seconds: 1500 and 4000 become
    // 1.5 and 4.0, a span of 2.5.
    EXPECT_DOUBLE_EQ(ctx->startSeconds[0], 1.5);
    EXPECT_DOUBLE_EQ(ctx->endSeconds[0], 4.0);
    EXPECT_DOUBLE_EQ(ctx->spanSeconds[0], 2.5);
    EXPECT_EQ(ctx->isJoin, 0);
    EXPECT_EQ(ctx->reEncode, 0);
    EXPECT_EQ(ctx->audioBitRate, 192000); // bit/s from the cutter's add, left as it is
    EXPECT_EQ(ctx->audioChannels, 2);
    EXPECT_EQ(ctx->audioSampleRate, 44100);
    // No input has been started: the counting engine leaves the index alone, and 0 would already
    // mean the first file.
    EXPECT_EQ(ctx->currentIndex, -1);
    EXPECT_EQ(ctx->fileProgress, 0);
    EXPECT_EQ(ctx->abortRequested, 0);
}

TEST_F(Driver, CutTakesItsOwnFilesAudioNotTheProfileOfTheLatestAdd) {
    ListedFile* cut = addItem("/in/aac-named.mp3", 0, 1000);
    // Figures probed from the item itself win over the profile. The item in the test above has
    // none set, and there the profile's figures are used.
    cut->setProbedBitRate(128000);
    cut->setProbedSampleRate(44100);
    cut->setProbedChannels(2);
    setProfile("128", "1", "22050"); // as a joiner add of a 22.05 kHz mono file leaves it
    ConversionContext* ctx = run(1);
    EXPECT_EQ(ctx->audioBitRate, 128000);
    EXPECT_EQ(ctx->audioSampleRate, 44100);
    EXPECT_EQ(ctx->audioChannels, 2);
}

TEST_F(Driver, CancelMadeBeforeTheFillIsNotResetByIt) {
    addItem("/in/a.wav", 0, 1000);
    std::atomic<bool> cancelled{true};
    // Starts at 0 so that the test also fails if the engine is never called.
    uint8_t seenByEngine = 0;
    ConversionWorker::setEngine([&](ConversionContext* ctx) { seenByEngine = ctx->abortRequested; });
    info.setIsCutter(1);
    info.setFullPath("/out/x.wav");
    // Called directly because the run helper passes no cancel flag.
    ConversionWorker::run(info, &cancelled);
    EXPECT_EQ(seenByEngine, 1);
}

TEST_F(Driver, CutOfMislabelledMp3ReEncodes) {
    addItem("/in/aac-named.mp3", 0, 1000);
    // The flag is an input to the run, so filling the context must not clear it; the fixture's
    // reset does that between tests.
    conversionContext()->mp3HoldsAac = 1;
    EXPECT_EQ(run(1)->reEncode, 1);
}

TEST_F(Driver, JoinSumsWholeSecondsWithFloatDivision) {
    FileLists::selectJoinArray();
    const float durations[] = {3.7f, 2.9f, 10.0f};
    // Fractions are dropped per file, not from the sum: 3.7 adds 3 and 2.9 adds 2, giving 5, where
    // the plain sum of 6.6 would give 6. The third file adds 9 more.
    const int32_t totals[] = {3, 5, 14};
    for (int i = 0; i < 3; ++i) {
        addItem("/in/" + std::to_string(i), 0, durations[i]);
        // Running again after each add shows that the total starts from zero every time; otherwise
        // the earlier totals would pile up.
        EXPECT_EQ(run(0)->joinTotalSeconds, totals[i]) << i;
    }
    ConversionContext* ctx = conversionContext();
    EXPECT_EQ(ctx->isJoin, 1);
    EXPECT_EQ(ctx->reEncode, 1);
    for (int i = 0; i < 3; ++i) {
        // A join has a single output, yet every input's slot must carry its path.
        EXPECT_STREQ(ctx->outputPaths[i], "/out/x.mp3");
        EXPECT_EQ(ctx->inputPaths[i], "/in/" + std::to_string(i));
    }
    EXPECT_EQ(ctx->audioCodecId, 86017);
}

// A join reads the profile as kbit/s; a bit/s figure left by a cutter add must not reach the
// encoder multiplied by 1000.
TEST_F(Driver, JoinBitRateIsKilobitsAndNeverInheritsBitsPerSecond) {
    FileLists::selectJoinArray();
    addItem("/in/a", 0, 1);
    // The leading number is multiplied by 1000, so 320 kbit/s gives 320000. Figures too large for
    // kbit/s and negative ones become 128000: the text 128000 is not taken as bit/s, as 1411200
    // giving the same result shows. Empty text gives 0, not that fallback.
    const std::pair<const char*, int32_t> cases[] = {
        {"128", 128000}, {"320 kbit/s", 320000}, {"32", 32000}, {"", 0},
        {"128000", 128000}, {"1411200", 128000}, {"99999999999", 128000}, {"-5", 128000},
    };
    for (auto [text, expected] : cases) {
        setProfile(text, "2", "44100");
        EXPECT_EQ(run(0)->audioBitRate, expected) << text;
    }
}

// LAME takes only the MPEG rates and one or two channels; a re-encoded output gets the nearest
// it can hold below what the profile asks. A copy keeps the profile's figures, which it ignores.
TEST_F(Driver, ReEncodedOutputsFitWhatMp3Holds) {
    struct Case {
        const char* rate;
        const char* channels;
        int32_t fittedRate;
        int32_t fittedChannels;
    };
    // 37800 goes down to 32000, and 11024, one short of 11025, drops to 8000. Only 4000, below the
    // lowest rate, is raised. Empty texts give 44100 and two channels, while three or six channels
    // become two.
    const Case cases[] = {
        {"96000", "6", 48000, 2}, {"88200", "2", 48000, 2}, {"48000", "1", 48000, 1},
        {"44100", "2", 44100, 2}, {"37800", "3", 32000, 2}, {"22050", "1", 22050, 1},
        {"11024", "1", 8000, 1},  {"4000", "1", 8000, 1},   {"", "", 44100, 2},
    };
    FileLists::selectJoinArray();
    addItem("/in/a", 0, 1);
    for (const Case& c : cases) {
        setProfile("128", c.channels, c.rate);
        ConversionContext* ctx = run(0);
        EXPECT_EQ(ctx->audioSampleRate, c.fittedRate) << c.rate;
        EXPECT_EQ(ctx->audioChannels, c.fittedChannels) << c.channels;
    }
    // The list is switched before the add, so the cut runs on its own item and not on the join's.
    FileLists::selectCutArray();
    addItem("/in/b.wav", 0, 1000);
    setProfile("4608000", "6", "96000");
    ConversionContext* ctx = run(1);
    EXPECT_EQ(ctx->audioSampleRate, 96000);
    EXPECT_EQ(ctx->audioChannels, 6);
}

TEST_F(Driver, SettingsReadTheLeadingNumberOfTheText) {
    addItem("/in/a", 0, 1);
    // Leading blanks and a plus sign are accepted, and text without a leading number gives 0.
    // These are cuts that copy, so even a sample rate of 2 comes through without being fitted to
    // an MPEG rate.
    const std::pair<const char*, int32_t> cases[] = {
        {"2 stereo", 2}, {"stereo", 0}, {"  +1", 1}, {"", 0}, {"48000 Hz", 48000},
    };
    for (auto [text, expected] : cases) {
        setProfile("1000", text, text);
        ConversionContext* ctx = run(1);
        EXPECT_EQ(ctx->audioChannels, expected) << text;
        EXPECT_EQ(ctx->audioSampleRate, expected) << text;
    }
}

TEST_F(Driver, EmptyListStillRunsTheEngineWithNoInputs) {
    EXPECT_EQ(run(1)->inputCount, 0);
    EXPECT_EQ(engineRuns, 1);
}

TEST_F(Driver, MoreInputsThanTheContextHoldsReachTheEngineUnfilledAndAreRefused) {
    FileLists::selectJoinArray();
    // The inclusive bound adds one item more than the context has room for.
    for (int i = 0; i <= kMaxInputs; ++i)
        addItem("/in/a", 0, 1);
    // The counting engine from SetUp would accept any number of inputs, so it is taken out to let
    // the refusal happen.
    ConversionWorker::setEngine(nullptr);
    ConversionContext* ctx = run(0);
    EXPECT_EQ(ctx->fileStatus[0], kStatusFailed);
    EXPECT_EQ(ctx->currentIndex, 0);
    // The count keeps the true number of inputs, one above the limit, even though their slots are
    // not filled.
    EXPECT_EQ(ctx->jobCount, kMaxInputs + 1);
    EXPECT_NE(lastEngineError().find("at most 9999"), std::string::npos) << lastEngineError();
}

TEST_F(Driver, WritesItsLogLines) {
    std::vector<std::string> lines;
    setDiagnosticSink([&](const std::string& line) { lines.push_back(line); });
    addItem("/in/a", 1500, 4000);
    setProfile("192000", "2", "44100");
    run(1, "/out/a.wav");
    // The sink writes to a local vector, so it is removed before the ASSERT below can return and
    // leave it pointing at a dead object.
    setDiagnosticSink(nullptr);
    ASSERT_EQ(lines.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests the line's
    // prefix.
    EXPECT_EQ(lines[0].rfind("conversion(path:", 0), 0u);
    EXPECT_NE(lines[0].find("/out/a.wav"), std::string::npos);
    EXPECT_EQ(lines[1], "len:1");
    // The log gives the item's times in milliseconds, not the seconds put into the context.
    EXPECT_EQ(lines[2], "curNode.start:1500.000000 ms, curNode.end:4000.000000 ms");
    EXPECT_EQ(lines[3], "abitrate:192000 bps, ch:2, sample:44100 Hz");
}

} // namespace
