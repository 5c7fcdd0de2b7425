// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConversionRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "model/FileLists.h"
#include "engine/ConversionContext.h"
#include "model/ConversionWorker.h"
#include "engine/cut/EngineError.h"
#include "engine/cut/EngineNote.h"
#include "model/MessageKeys.h"
#include "model/OutputName.h"
#include "model/ProbeFlags.h"
#include "model/TemporaryOutput.h"

namespace {

// Held by a worker for its whole run: a new run waits here until the previous worker is gone.
std::mutex& workerGate() {
    static std::mutex gate;
    return gate;
}

// Every run that exists, for stopAll.
std::mutex& registryGuard() {
    static std::mutex guard;
    return guard;
}

std::vector<ConversionRun*>& liveRuns() {
    static std::vector<ConversionRun*> runs;
    return runs;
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
    clearRunNote();
}

bool anyFailed(const ConversionContext* ctx, int32_t count) {
    for (int32_t i = 0; i < usedSlots(count); ++i)
        if (ctx->fileStatus[i] == kStatusFailed)
            return true;
    return false;
}

// Every file of a non-empty run converted, and the engine past the last one.
bool allConverted(const ConversionContext* ctx, int32_t count) {
    if (count <= 0 || ctx->currentIndex.load() != count)
        return false;
    for (int32_t i = 0; i < usedSlots(count); ++i)
        if (ctx->fileStatus[i] != kStatusConverted)
            return false;
    return true;
}

std::string currentFileName(int32_t fileProgress, int32_t index, int32_t count) {
    if (fileProgress < 0 || index < 0 || index >= count)
        return {};
    const ListedFile* item = FileLists::itemAt(index);
    return item ? std::filesystem::path(item->inputFile()).filename().string() : std::string();
}

} // namespace

ConversionRun::ConversionRun(RunRequest info) : info_(std::move(info)) {
    { std::lock_guard wait(workerGate()); }
    resetForNewRun(conversionContext(), FileLists::count());
    if (info_.isCutter() != 0 && FileLists::count() > 0)
        restoreProbeFlags(FileLists::itemAt(0), conversionContext());
    worker_ = std::thread([this] { work(); });
    std::lock_guard registered(registryGuard());
    liveRuns().push_back(this);
}

bool ConversionRun::stopAll(std::chrono::milliseconds grace) {
    std::lock_guard registered(registryGuard());
    const auto until = std::chrono::steady_clock::now() + grace;
    for (ConversionRun* run : liveRuns())
        run->cancel();
    bool allBack = true;
    for (ConversionRun* run : liveRuns()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (!run->waitFor(std::max(left, std::chrono::milliseconds(0)))) {
            run->abandon();
            allBack = false;
        }
    }
    return allBack;
}

void ConversionRun::work() {
    std::lock_guard running(workerGate());
    std::string reason;
    std::string temporary;
    {
        std::lock_guard creating(temporaryGuard_);
        if (cancelRequested_) {
            result_ = RunPhase::Cancelled;
            returned_ = true;
            return;
        }
        temporary_ = createTemporaryFor(info_.fullPath(), reason);
        temporary = temporary_.path();
    }
    if (temporary.empty()) {
        setEngineError(info_.fullPath(), "cannot create the output file: " + reason);
        result_ = RunPhase::Failed;
        returned_ = true;
        return;
    }
    RunRequest working = info_;
    working.setFullPath(temporary);
    ConversionWorker::run(working, &cancelRequested_);
    result_ = finishOutput(temporary);
    {
        std::lock_guard done(temporaryGuard_);
        temporary_ = TemporaryFile(); // published or removed: the lock has nothing left to guard
    }
    returned_ = true;
}

// The output gets its name only when every file went through and no cancel came first;
// otherwise it is removed.
RunPhase ConversionRun::finishOutput(const std::string& temporary) {
    int open = kOpen;
    if (!claim_.compare_exchange_strong(open, kFinishing)) {
        std::remove(temporary.c_str());
        return RunPhase::Cancelled;
    }
    ConversionContext* ctx = conversionContext();
    if (!allConverted(ctx, ctx->jobCount)) {
        std::remove(temporary.c_str());
        return RunPhase::Failed;
    }
    OutputPath published = publishOutput(temporary, finalPath(lastRunShortfall()));
    if (!published.ok()) {
        setEngineError(info_.fullPath(), "cannot name the output file" +
                                             (published.detail.empty() ? "" : ": " + published.detail));
        return RunPhase::Failed;
    }
    outputPath_ = published.path;
    return RunPhase::Succeeded;
}

// The planned name, or for a cut written shorter than asked one that names the span it holds.
std::string ConversionRun::finalPath(const Shortfall& shortfall) const {
    const SpanName& name = info_.spanName();
    if (!shortfall.isShort() || !name.named())
        return info_.fullPath();
    const OutputPath written = cutOutputPath(name.folder, name.fileName, name.extension, int32_t(shortfall.fromMs),
                                             int32_t(shortfall.toMs));
    return written.ok() ? written.path : info_.fullPath();
}

ConversionRun::~ConversionRun() {
    {
        std::lock_guard registered(registryGuard());
        std::erase(liveRuns(), this);
    }
    if (!returned_)
        cancel();
    wait();
}

void ConversionRun::cancel() {
    // Flag first: the driver reads it after clearing abortRequested, so one of the two
    // stores below always survives its reset.
    cancelRequested_ = true;
    conversionContext()->abortRequested = 1;
    int open = kOpen;
    claim_.compare_exchange_strong(open, kCancelled);
}

void ConversionRun::wait() {
    if (worker_.joinable())
        worker_.join();
}

bool ConversionRun::waitFor(std::chrono::milliseconds timeout) const {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!returned_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return returned_;
}

void ConversionRun::abandon() {
    std::lock_guard creating(temporaryGuard_);
    if (claim_ == kCancelled && !temporary_.empty())
        std::remove(temporary_.path().c_str());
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
        s.outputPath = outputPath_;
        s.engineNote = lastRunNote();
        s.shortfall = lastRunShortfall();
    }
    if (phase_ == RunPhase::Failed) {
        s.messageKey = key::runFailed;
        s.engineError = lastEngineError();
    }
    return s;
}

RunPhase ConversionRun::judge(bool returned, const RunSnapshot& s) {
    ConversionContext* ctx = conversionContext();
    if (claim_ == kCancelled)
        return RunPhase::Cancelled;
    // The worker's own verdict, made after the output got its name (or was removed).
    if (returned)
        return result_;
    if (anyFailed(ctx, s.jobCount)) {
        // A failure that does not end the run would let it go on; the run is over for the user.
        ctx->abortRequested = 1;
        return RunPhase::Failed;
    }
    return RunPhase::Running;
}

void ConversionRun::copyResultsToItems(RunPhase phase) {
    ConversionContext* ctx = conversionContext();
    int32_t passed = std::min({ctx->currentIndex.load(), FileLists::count(), kStatusSlots});
    for (int32_t j = 0; j < passed; ++j) {
        ListedFile* item = FileLists::itemAt(j);
        int32_t state = ctx->fileStatus[j];
        if (state == kStatusConverted && phase != RunPhase::Succeeded)
            state = phase == RunPhase::Cancelled ? kStateCancelled : kStateReady;
        item->setConversionState(state);
        if (phase == RunPhase::Succeeded)
            item->setIsSelected(0);
    }
}
