// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "model/ConversionRun.h"
#include "engine/cut/EngineError.h"
#include "engine/cut/EngineNote.h"
#include "model/MessageKeys.h"
#include "tests/model/ModelFixture.h"
#include "model/TemporaryOutput.h"

namespace {

// Stand-in engines: each does to the context what the real one does in one of its endings.
void convertAll(ConversionContext* ctx) {
    // Each input gets its index first and its status second. The index ends one past the last
    // input, which is the ending the tests expect to count as a success.
    for (int32_t i = 0; i < ctx->inputCount; ++i) {
        ctx->currentIndex = i;
        ctx->fileStatus[i] = kStatusConverted;
    }
    ctx->currentIndex = ctx->inputCount;
}

// Returns with currentIndex still on the failed input, so with the fixture's three files the third
// status is never written here.
void failSecond(ConversionContext* ctx) {
    ctx->currentIndex = 0;
    ctx->fileStatus[0] = kStatusConverted;
    ctx->currentIndex = 1;
    ctx->fileStatus[1] = kStatusFailed;
    // The snapshot gives these two arguments back as one text, path and reason joined by a colon
    // and a space.
    setEngineError("/in/b", "Invalid data found when processing input");
}

// Comes back only once abortRequested is set, so a test using it must cancel or destroy the run. A
// progress of 10 tells the test that the engine is inside its loop, and currentIndex 1 that it has
// left it.
void runUntilAborted(ConversionContext* ctx) {
    ctx->currentIndex = 0;
    ctx->fileProgress = 10;
    while (!ctx->abortRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ctx->currentIndex = 1;
}

namespace fs = std::filesystem;

// Fixture with three items in the join list and a real temporary folder for the output. A test
// installs an engine, constructs a ConversionRun from join(), which sets the worker going without
// a further call, and then judges the final snapshot, the folder's contents and the item records.
class Run : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The join list has to be selected before the adds, because addItem appends to the list in
        // use.
        FileLists::selectJoinArray();
        addItem("/in/a.mp3", 0, 1);
        addItem("/in/b.flac", 0, 1);
        addItem("/in/c.wav", 0, 1);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Several tests install engines that capture their locals by reference, and those locals
        // are gone by now. The base reset replaces the engine, so no later test can call into
        // them.
        ModelTest::TearDown();
    }

    // Names of the entries in the output folder, hidden ones included.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Waits (bounded) for the worker to come back by itself, without wait().
    static bool returnsBySelf(const ConversionRun& run) {
        // 5000 rounds of at least 1 ms give the worker five seconds or more. The flag is read once
        // more after the loop, so a return during the last sleep still counts.
        for (int i = 0; i < 5000 && !run.workerReturned(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return run.workerReturned();
    }

    // The wait has to come first: a poll made earlier could still see the run in progress instead
    // of its final phase.
    static RunSnapshot finish(ConversionRun& run) {
        run.wait();
        return run.poll();
    }

    // Reads out at the moment of the call, so a test that wants another path must change out
    // before calling this.
    RunRequest join() const {
        RunRequest info;
        info.setFullPath(out);
        return info;
    }

    // The process id keeps test processes running side by side out of each other's folder. The
    // member must stay declared before out, whose initializer uses it.
    fs::path dir = fs::temp_directory_path() / ("splicer-run-" + std::to_string(getpid()));
    std::string out = (dir / "join.mp3").string();
};

TEST_F(Run, AllFilesThroughSucceedsAndMarksItems) {
    ConversionWorker::setEngine(convertAll);
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    EXPECT_EQ(s.phase, RunPhase::Succeeded);
    EXPECT_EQ(s.messageKey, key::runSucceeded);
    EXPECT_EQ(s.currentIndex, 3);
    EXPECT_EQ(s.jobCount, 3);
    // The call is given only the phase and no run, so the results per file have to come from the
    // process-wide context, which must not be refilled in between.
    ConversionRun::copyResultsToItems(s.phase);
    for (auto& item : FileLists::joinArray()) {
        EXPECT_EQ(item->conversionState(), 1);
        EXPECT_EQ(item->isSelected(), 0);
    }
}

TEST_F(Run, FailedFileFailsTheRunWithTheEngineReason) {
    ConversionWorker::setEngine(failSecond);
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    EXPECT_EQ(s.phase, RunPhase::Failed);
    EXPECT_EQ(s.messageKey, key::runFailed);
    EXPECT_EQ(s.engineError, "/in/b: Invalid data found when processing input");
    // Ticks the first item and gives the third a known state, so the checks after the copy can
    // tell values that were left alone from values that were written.
    FileLists::joinArray()[0]->setIsSelected(1);
    FileLists::joinArray()[2]->setConversionState(0);
    ConversionRun::copyResultsToItems(s.phase);
    EXPECT_EQ(FileLists::joinArray()[0]->conversionState(), kStateReady); // went through, but nothing was written
    EXPECT_EQ(FileLists::joinArray()[0]->isSelected(), 1); // only a success clears the tick
    EXPECT_EQ(FileLists::joinArray()[1]->conversionState(), 0); // not passed: currentIndex 1
    EXPECT_EQ(FileLists::joinArray()[2]->conversionState(), 0);
}

TEST_F(Run, EngineReturningEarlyIsAFailureNotASuccess) {
    // No file is marked as failed and no error is set; stopping short of the third input must be
    // enough to fail the run.
    ConversionWorker::setEngine([](ConversionContext* ctx) { ctx->currentIndex = 0; });
    ConversionRun run(join());
    EXPECT_EQ(finish(run).phase, RunPhase::Failed);
}

TEST_F(Run, StaleStatusOfThePreviousRunIsNotReadAsFailure) {
    // Planted before the run is constructed, as a previous run would leave it. The engine below is
    // held back, so the poll happens before any new status has been written over it.
    conversionContext()->fileStatus[1] = kStatusFailed;
    std::atomic<bool> release{false};
    ConversionWorker::setEngine([&](ConversionContext* ctx) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        convertAll(ctx);
    });
    ConversionRun run(join());
    // This must stay an EXPECT: an ASSERT would return with release still false, and since this
    // engine ignores abortRequested, the run's destructor would wait for it for ever.
    EXPECT_EQ(run.poll().phase, RunPhase::Running);
    release = true;
    EXPECT_EQ(finish(run).phase, RunPhase::Succeeded);
}

TEST_F(Run, CancelStopsTheEngineAndWaitsForTheWorker) {
    ConversionWorker::setEngine(runUntilAborted);
    ConversionRun run(join());
    // May arrive before the worker has reached the engine. The request has to outlast that start,
    // otherwise runUntilAborted would never return and finish would hang.
    run.cancel();
    RunSnapshot s = finish(run);
    EXPECT_TRUE(run.workerReturned());
    EXPECT_EQ(s.phase, RunPhase::Cancelled);
    EXPECT_EQ(s.messageKey, "");
}

TEST_F(Run, DestroyingARunningRunCancelsAndJoins) {
    ConversionWorker::setEngine(runUntilAborted);
    {
        ConversionRun run(join());
        // Waits until the engine is in its loop, so that the destructor meets a run that is really
        // under way.
        while (run.poll().fileProgress != 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The engine writes this 1 after leaving its loop, so finding it straight after the scope
    // shows that the destructor waited for the worker.
    EXPECT_EQ(conversionContext()->currentIndex, 1);
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(Run, OutputAppearsUnderItsNameOnlyWhenComplete) {
    // Written on the worker's thread and read by the test only after finish has waited for it.
    std::string seenDuringRun;
    ConversionWorker::setEngine([&](ConversionContext* ctx) {
        seenDuringRun = ctx->outputPaths[0];
        std::ofstream(ctx->outputPaths[0]) << "audio";
        EXPECT_FALSE(fs::exists(out)); // not under its name while written
        convertAll(ctx);
    });
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    ASSERT_EQ(s.phase, RunPhase::Succeeded);
    EXPECT_EQ(s.outputPath, out);
    EXPECT_EQ(fs::path(seenDuringRun).parent_path(), dir);
    EXPECT_EQ(fs::path(seenDuringRun).extension(), ".mp3"); // the muxer picks the container by it
    // Exactly one entry means that the temporary name is gone as well as that the final one is
    // there.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"join.mp3"});
    std::ifstream written(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "audio");
}

// A cut written shorter than its span is named for the span it holds, and the snapshot says
// what it lacks; a titled part keeps its name.
TEST_F(Run, ShortCutIsNamedForTheSpanItHolds) {
    Shortfall shortfall;
    // The gap starts at 2319 ms and lasts 1181 ms, which reaches 2319 + 1181 = 3500, the end the
    // cut asks for below.
    shortfall.missing = {{2319, 1181}};
    shortfall.fromMs = 1000;
    shortfall.toMs = 2319;
    ConversionWorker::setEngine([&](ConversionContext* ctx) {
        std::ofstream(ctx->outputPaths[0]) << "audio";
        setRunShortfall(shortfall);
        convertAll(ctx);
    });
    for (bool titled : {false, true}) {
        RunRequest cut;
        cut.setIsCutter(1);
        cut.setSpan(MarkTime::fromMs(1000), MarkTime::fromMs(3500));
        cut.setFullPath((dir / (titled ? "01 - Song.wav" : "a(00:00:01.000-00:00:03.500).wav")).string());
        // The span name hands over folder, base name and extension, from which the name can be
        // rebuilt with the real end: 00:00:03.500 becomes 00:00:02.319. The titled part sets none
        // and so keeps its path, though its shortfall is reported all the same.
        if (!titled)
            cut.setSpanName({dir.string(), "a", "wav"});
        ConversionRun run(cut);
        RunSnapshot s = finish(run);
        ASSERT_EQ(s.phase, RunPhase::Succeeded);
        EXPECT_EQ(s.outputPath, (dir / (titled ? "01 - Song.wav" : "a(00:00:01.000-00:00:02.319).wav")).string());
        ASSERT_TRUE(s.shortfall.isShort());
        EXPECT_EQ(s.shortfall.missing[0].atMs, 2319);
        EXPECT_EQ(s.shortfall.missing[0].ms, 1181);
    }
}

TEST_F(Run, NameTakenDuringTheRunIsKeptAndTheOutputNumbered) {
    ConversionWorker::setEngine([&](ConversionContext* ctx) {
        // Writes to the final name instead of outputPaths[0], playing another program that takes
        // the name after the run has begun.
        std::ofstream(out) << "someone else's";
        convertAll(ctx);
    });
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    ASSERT_EQ(s.phase, RunPhase::Succeeded);
    EXPECT_EQ(s.outputPath, (dir / "join_0.mp3").string());
    std::ifstream other(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "someone else's");
    // The foreign file and the numbered output, with no temporary beside them.
    EXPECT_EQ(folderEntries().size(), 2u);
}

TEST_F(Run, FailureOrCancelLeavesNothingInTheFolder) {
    struct Case {
        const char* name;
        ConversionWorker::Engine engine;
        bool cancel;
        RunPhase phase;
    } cases[] = {
        {"failed file", failSecond, false, RunPhase::Failed},
        {"early return", [](ConversionContext* ctx) { ctx->currentIndex = 0; }, false, RunPhase::Failed},
        {"cancel", runUntilAborted, true, RunPhase::Cancelled},
        // The engine ignores the cancel and gets through: the output is still dropped.
        {"cancel after the engine", [](ConversionContext* ctx) {
             while (!ctx->abortRequested)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             convertAll(ctx);
         }, true, RunPhase::Cancelled},
    };
    // The item records are shared by the cases and not reset between them, while each run is
    // destroyed at the end of its round, before the next engine is set.
    for (Case& c : cases) {
        ConversionWorker::setEngine(c.engine);
        ConversionRun run(join());
        if (c.cancel)
            run.cancel();
        RunSnapshot s = finish(run);
        EXPECT_EQ(s.phase, c.phase) << c.name;
        EXPECT_EQ(s.outputPath, "") << c.name;
        EXPECT_TRUE(folderEntries().empty()) << c.name;
        // No file was written, so no record may say it was converted.
        ConversionRun::copyResultsToItems(s.phase);
        for (auto& item : FileLists::joinArray())
            EXPECT_NE(item->conversionState(), kStatusConverted) << c.name;
        // Of the cancelled cases only the engine that ignored the request reaches index 3;
        // runUntilAborted stops at 1. With all inputs passed, every item must read as cancelled.
        if (c.phase == RunPhase::Cancelled && s.currentIndex == 3) {
            for (auto& item : FileLists::joinArray())
                EXPECT_EQ(item->conversionState(), kStateCancelled) << c.name;
        }
    }
}

// A run killed outright (SIGKILL) leaves its temporary; the next run in the folder removes it,
// but never a temporary whose run is alive (locked) or one too young to judge, nor other files.
TEST_F(Run, NextRunRemovesTemporariesLeftByKilledRuns) {
    // Dates the file five minutes back, so that its age no longer protects it and only its name or
    // kind can.
    auto makeOld = [&](const std::string& name) {
        fs::path p = dir / name;
        std::ofstream(p) << "partial";
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        return p;
    };
    fs::path left = makeOld(".splicer-abcd1234.mp3");
    fs::path leftNoExtension = makeOld(".splicer-0000zzzz");
    // Has the prefix and eight characters like the two above, but the exclamation mark keeps it
    // from being taken for a temporary.
    fs::path ours = makeOld(".splicer-notatag!.mp3");
    fs::path user = makeOld("song.mp3");
    fs::path young = dir / ".splicer-young123.mp3";
    std::ofstream(young) << "partial";
    fs::create_symlink(user, dir / ".splicer-link1234.mp3");
    std::string error;
    TemporaryFile alive = createTemporaryFor((dir / "other.mp3").string(), error);
    ASSERT_FALSE(alive.empty()) << error;
    // Made old as well, so that only the lock held through alive can save it. The object must
    // therefore live until the run is over.
    fs::last_write_time(alive.path(), fs::file_time_type::clock::now() - std::chrono::minutes(5));

    ConversionWorker::setEngine(convertAll);
    ConversionRun run(join());
    ASSERT_EQ(finish(run).phase, RunPhase::Succeeded);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(leftNoExtension));
    for (const fs::path& kept : {ours, user, young, fs::path(alive.path())})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    // Asks about the link itself, since exists would follow it to song.mp3 and say nothing about
    // whether the link survived.
    EXPECT_TRUE(fs::is_symlink(dir / ".splicer-link1234.mp3"));
    EXPECT_TRUE(fs::exists(dir / "join.mp3"));
}

TEST_F(Run, CancelAloneStopsTheRunWithoutAWait) {
    ConversionWorker::setEngine(runUntilAborted);
    ConversionRun run(join());
    while (run.poll().fileProgress != 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.cancel();
    EXPECT_TRUE(returnsBySelf(run));
    // Nothing has joined the worker yet, so the folder must already be clean when workerReturned
    // turns true.
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(Run, UnwritableFolderFailsWithTheReason) {
    ConversionWorker::setEngine(convertAll);
    // The subfolder is never created, so no output can be opened in it. The path has to change
    // before join() reads it.
    out = (dir / "missing" / "join.mp3").string();
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    EXPECT_EQ(s.phase, RunPhase::Failed);
    EXPECT_NE(s.engineError.find("No such file or directory"), std::string::npos) << s.engineError;
}

TEST_F(Run, CurrentFileNamesTheInputBeingConverted) {
    std::atomic<bool> release{false};
    ConversionWorker::setEngine([&](ConversionContext* ctx) {
        // Set before the progress that the test waits for. Index 1 is /in/b.flac, which the
        // snapshot shows without its folder.
        ctx->currentIndex = 1;
        ctx->fileProgress = 40;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        convertAll(ctx);
    });
    ConversionRun run(join());
    RunSnapshot s;
    do
        s = run.poll();
    while (s.fileProgress != 40);
    EXPECT_EQ(s.currentFile, "b.flac");
    // The engine watches only this flag, so it must be set before run goes out of scope and its
    // destructor waits.
    release = true;
}

} // namespace
