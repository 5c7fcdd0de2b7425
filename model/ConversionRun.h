// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One conversion run on a worker thread, and the reading of its state for a progress display.
// Start it from the main thread while fileArray and currentSetting stay still; poll it; cancel
// it; it joins its worker when destroyed (a new run never shares the context with an old worker).
// The output is written under a temporary name and gets its own name only once complete: when
// the worker has returned, the folder holds either the finished file or nothing of the run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include "engine/cut/Shortfall.h"
#include "model/RunRequest.h"
#include "model/TemporaryOutput.h"

enum class RunPhase { Running, Succeeded, Failed, Cancelled };

struct RunSnapshot {
    RunPhase phase = RunPhase::Running;
    int32_t fileProgress = -1;  // percent of the current file (whole output in a join); -1 while filling
    int32_t currentIndex = -1;  // files done so far (index of the current one), -1 before the first
    int32_t jobCount = 0;       // files of the run
    std::string currentFile;    // last path component of the current input; "" while unknown
    std::string messageKey;     // key::runSucceeded or key::runFailed once ended; "" otherwise
    std::string engineError;    // why it failed, when the engine said ("" otherwise)
    std::string engineNote;     // on success: what the user should know of the result, such as
                                // a cut made to whole packets ("" otherwise)
    std::string outputPath;     // on success: the file really written (numbered further when the
                                // chosen name was taken during the run, named for the span it
                                // holds when it is shorter than asked); "" otherwise
    Shortfall shortfall;        // on success: what the cut lacks of its span (nothing missing
                                // when it plays the whole span)
};

class ConversionRun {
public:
    // Starts ConversionWorker::run(info) on a new thread over fileArray. A cut runs
    // with the mislabelled-.mp3 flags its own file's add found, not those of the latest probe.
    explicit ConversionRun(RunRequest info);
    ~ConversionRun(); // cancels a run still going, then joins the worker
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    // Reads the context. The phase leaves Running once: the output complete under its name and
    // the worker back (Succeeded), a file failed or the run ended without the output
    // (Failed; the run is then told to stop), or a cancel that came before the output was
    // complete (Cancelled). The temporary file may remain until workerReturned().
    RunSnapshot poll();
    // Stops the run in any phase, on its own: the worker drops the output and returns soon,
    // whether or not wait() is called. A cancel that comes once the output is being given its
    // name is too late: the run then succeeds.
    void cancel();
    // Blocks until the worker has returned.
    void wait();
    // Waits at most timeout for the worker; true when it has returned.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // For a process that must end before the worker returns: removes the output of a
    // cancelled run now. Does nothing unless cancel() came in time.
    void abandon();
    bool workerReturned() const;

    // For a process that was told to end (a signal): cancels every run that exists, waits at
    // most grace for its worker, and removes the output of those that are not back by then.
    // True when every worker has returned (the process may unwind normally); false when the
    // process must end at once, before a stuck worker writes anything more.
    static bool stopAll(std::chrono::milliseconds grace);

    // Copies the status of each file before currentIndex into its record's conversionState.
    // Only a run that succeeded wrote anything: after a cancel the files that went through say
    // kStateCancelled, after a failure they are ready again (the failed one says failed), and
    // only a success clears their isSelected ticks.
    static void copyResultsToItems(RunPhase phase);

private:
    void work();
    RunPhase finishOutput(const std::string& temporary);
    std::string finalPath(const Shortfall& shortfall) const;
    RunPhase judge(bool returned, const RunSnapshot& s);

    // Who decided the end: cancel() and the worker's finishing race for it once.
    enum Claim : int { kOpen, kCancelled, kFinishing };

    RunRequest info_;
    std::atomic<bool> returned_{false};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<int> claim_{kOpen};
    // Written by the worker before returned_ is set; read by poll() after it is seen.
    RunPhase result_ = RunPhase::Failed;
    std::mutex temporaryGuard_; // the temporary's creation against abandon()
    TemporaryFile temporary_;
    std::string outputPath_;
    RunPhase phase_ = RunPhase::Running;
    std::thread worker_;
};
