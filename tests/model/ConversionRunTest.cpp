#include <atomic>
#include <chrono>
#include <thread>

#include "ConversionRun.h"
#include "EngineError.h"
#include "MessageKeys.h"
#include "ModelFixture.h"

namespace {

// Stand-in engines: each does to the context what the real one does in one of its endings.
void convertAll(ConversionContext* ctx) {
    for (int32_t i = 0; i < ctx->inputCount; ++i) {
        ctx->currentIndex = i;
        ctx->fileStatus[i] = kStatusConverted;
    }
    ctx->currentIndex = ctx->inputCount;
}

void failSecond(ConversionContext* ctx) {
    ctx->currentIndex = 0;
    ctx->fileStatus[0] = kStatusConverted;
    ctx->currentIndex = 1;
    ctx->fileStatus[1] = kStatusFailed;
    setEngineError("/in/b", "Invalid data found when processing input");
}

void runUntilAborted(ConversionContext* ctx) {
    ctx->currentIndex = 0;
    ctx->fileProgress = 10;
    while (!ctx->abortRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ctx->currentIndex = 1;
}

class Run : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CommonAction::selectJoinArray();
        addItem("/in/a.mp3", 0, 1);
        addItem("/in/b.flac", 0, 1);
        addItem("/in/c.wav", 0, 1);
    }

    static RunSnapshot finish(ConversionRun& run) {
        run.wait();
        return run.poll();
    }

    static ConverterInfo join() {
        ConverterInfo info;
        info.setFullPath("/out/join.mp3");
        return info;
    }
};

TEST_F(Run, AllFilesThroughSucceedsAndMarksItems) {
    ConverterThread::setEngine(convertAll);
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    EXPECT_EQ(s.phase, RunPhase::Succeeded);
    EXPECT_EQ(s.messageKey, key::runSucceeded);
    EXPECT_EQ(s.currentIndex, 3);
    EXPECT_EQ(s.jobCount, 3);
    ConversionRun::copyResultsToItems(true);
    for (auto& item : CommonAction::joinArray()) {
        EXPECT_EQ(item->converteState(), 1);
        EXPECT_EQ(item->isSeleted(), 0);
    }
}

TEST_F(Run, FailedFileFailsTheRunWithTheEngineReason) {
    ConverterThread::setEngine(failSecond);
    ConversionRun run(join());
    RunSnapshot s = finish(run);
    EXPECT_EQ(s.phase, RunPhase::Failed);
    EXPECT_EQ(s.messageKey, key::runFailed);
    EXPECT_EQ(s.engineError, "/in/b: Invalid data found when processing input");
    CommonAction::joinArray()[2]->setConverteState(0);
    ConversionRun::copyResultsToItems(false);
    EXPECT_EQ(CommonAction::joinArray()[0]->converteState(), 1);
    EXPECT_EQ(CommonAction::joinArray()[0]->isSeleted(), 0); // untouched by the close copy
    EXPECT_EQ(CommonAction::joinArray()[1]->converteState(), 0); // not passed: currentIndex 1
    EXPECT_EQ(CommonAction::joinArray()[2]->converteState(), 0);
}

TEST_F(Run, EngineReturningEarlyIsAFailureNotASuccess) {
    ConverterThread::setEngine([](ConversionContext* ctx) { ctx->currentIndex = 0; });
    ConversionRun run(join());
    EXPECT_EQ(finish(run).phase, RunPhase::Failed);
}

TEST_F(Run, StaleStatusOfThePreviousRunIsNotReadAsFailure) {
    conversionContext()->fileStatus[1] = kStatusFailed;
    std::atomic<bool> release{false};
    ConverterThread::setEngine([&](ConversionContext* ctx) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        convertAll(ctx);
    });
    ConversionRun run(join());
    EXPECT_EQ(run.poll().phase, RunPhase::Running);
    release = true;
    EXPECT_EQ(finish(run).phase, RunPhase::Succeeded);
}

TEST_F(Run, CancelStopsTheEngineAndWaitsForTheWorker) {
    ConverterThread::setEngine(runUntilAborted);
    ConversionRun run(join());
    run.cancel();
    RunSnapshot s = finish(run);
    EXPECT_TRUE(run.workerReturned());
    EXPECT_EQ(s.phase, RunPhase::Cancelled);
    EXPECT_EQ(s.messageKey, "");
}

TEST_F(Run, DestroyingARunningRunCancelsAndJoins) {
    ConverterThread::setEngine(runUntilAborted);
    { ConversionRun run(join()); }
    EXPECT_EQ(conversionContext()->currentIndex, 1);
}

TEST_F(Run, CurrentFileNamesTheInputBeingConverted) {
    std::atomic<bool> release{false};
    ConverterThread::setEngine([&](ConversionContext* ctx) {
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
    release = true;
}

TEST(RunLimit, TakesAtMost9999Inputs) {
    EXPECT_FALSE(runTooLarge(9999));
    EXPECT_TRUE(runTooLarge(10000));
}

} // namespace
