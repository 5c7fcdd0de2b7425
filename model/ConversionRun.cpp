#include "ConversionRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "CommonAction.h"
#include "ConversionContext.h"
#include "ConverterThread.h"
#include "EngineError.h"
#include "MessageKeys.h"
#include "ProbeFlags.h"

namespace {

// Held by a worker for its whole run: a new run waits here until the previous worker is gone.
std::mutex& workerGate() {
    static std::mutex gate;
    return gate;
}

int32_t usedSlots(int32_t count) { return std::clamp(count, 0, kStatusSlots); }

// Before the worker exists: a first poll must not read the previous run's counts or statuses.
void resetForNewRun(ConversionContext* ctx, int32_t count) {
    ctx->fileProgress = -1;
    ctx->currentIndex = -1;
    ctx->jobCount = count;
    for (int32_t i = 0; i < usedSlots(count); ++i)
        ctx->fileStatus[i] = kStatusNotProcessed;
    clearEngineError();
}

bool anyFailed(const ConversionContext* ctx, int32_t count) {
    for (int32_t i = 0; i < usedSlots(count); ++i)
        if (ctx->fileStatus[i] == kStatusFailed)
            return true;
    return false;
}

bool allConverted(const ConversionContext* ctx, int32_t count) {
    for (int32_t i = 0; i < usedSlots(count); ++i)
        if (ctx->fileStatus[i] != kStatusConverted)
            return false;
    return true;
}

std::string currentFileName(int32_t fileProgress, int32_t index, int32_t count) {
    if (fileProgress < 0 || index < 0 || index >= count)
        return {};
    const NodeInfo* item = CommonAction::getSeleteObject(index);
    return item ? std::filesystem::path(item->inputFile()).filename().string() : std::string();
}

} // namespace

bool runTooLarge(int32_t inputCount) { return inputCount > kMaxInputs; }

ConversionRun::ConversionRun(ConverterInfo info) : info_(std::move(info)) {
    { std::lock_guard wait(workerGate()); }
    resetForNewRun(conversionContext(), CommonAction::getSeleteCount());
    if (info_.isCutter() != 0 && CommonAction::getSeleteCount() > 0)
        restoreProbeFlags(CommonAction::getSeleteObject(0), conversionContext());
    worker_ = std::thread([this] {
        std::lock_guard running(workerGate());
        ConverterThread::beginConverter(info_);
        returned_ = true;
    });
}

ConversionRun::~ConversionRun() {
    if (!returned_)
        cancel();
    wait();
}

void ConversionRun::cancel() {
    cancelRequested_ = true;
    conversionContext()->abortRequested = 1;
}

void ConversionRun::wait() {
    // The driver clears the cancel flag while it fills the context; a cancel that came
    // earlier is raised again until the worker is back.
    while (!returned_) {
        if (cancelRequested_)
            conversionContext()->abortRequested = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (worker_.joinable())
        worker_.join();
}

bool ConversionRun::workerReturned() const { return returned_; }

RunSnapshot ConversionRun::poll() {
    bool returned = returned_; // before reading: a returned worker's context is final
    ConversionContext* ctx = conversionContext();
    RunSnapshot s;
    s.fileProgress = ctx->fileProgress;
    s.currentIndex = ctx->currentIndex;
    s.jobCount = ctx->jobCount;
    s.currentFile = currentFileName(s.fileProgress, s.currentIndex, s.jobCount);
    if (phase_ == RunPhase::Running)
        phase_ = judge(returned, s);
    s.phase = phase_;
    if (phase_ == RunPhase::Succeeded) {
        s.messageKey = key::runSucceeded;
        s.outputPath = info_.fullPath();
    }
    if (phase_ == RunPhase::Failed) {
        s.messageKey = key::runFailed;
        s.engineError = lastEngineError();
    }
    return s;
}

RunPhase ConversionRun::judge(bool returned, const RunSnapshot& s) {
    ConversionContext* ctx = conversionContext();
    if (cancelRequested_) {
        ctx->abortRequested = 1;
        return RunPhase::Cancelled;
    }
    if (anyFailed(ctx, s.jobCount)) {
        // A failure that does not end the run would let it go on; the run is over for the user.
        ctx->abortRequested = 1;
        return RunPhase::Failed;
    }
    // All files through: the engine may still be finishing the output file, so success waits
    // for the worker to return (and a late failure is still seen).
    if (s.jobCount > 0 && s.currentIndex == s.jobCount && returned)
        return allConverted(ctx, s.jobCount) ? RunPhase::Succeeded : RunPhase::Failed;
    // The engine came back without getting through every file and without marking one as
    // failed (nothing to convert, or an early stop): that is not a success.
    if (returned)
        return RunPhase::Failed;
    return RunPhase::Running;
}

void ConversionRun::copyResultsToItems(bool clearTicks) {
    ConversionContext* ctx = conversionContext();
    int32_t passed = std::min({ctx->currentIndex.load(), CommonAction::getSeleteCount(), kStatusSlots});
    for (int32_t j = 0; j < passed; ++j) {
        NodeInfo* item = CommonAction::getSeleteObject(j);
        item->setConverteState(ctx->fileStatus[j]);
        if (clearTicks)
            item->setIsSeleted(0);
    }
}
