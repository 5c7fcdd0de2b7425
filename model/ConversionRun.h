#pragma once
// One conversion run on a worker thread, and the reading of its state for a progress display.
// Start it from the main thread while fileArray and currentSetting stay still; poll it; cancel
// it; it joins its worker when destroyed (a new run never shares the context with an old worker).

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include "ConverterInfo.h"

enum class RunPhase { Running, Succeeded, Failed, Cancelled };

struct RunSnapshot {
    RunPhase phase = RunPhase::Running;
    int32_t fileProgress = -1;  // percent of the current file (whole output in a join); -1 while filling
    int32_t currentIndex = -1;  // files done so far (index of the current one), -1 before the first
    int32_t jobCount = 0;       // files of the run
    std::string currentFile;    // last path component of the current input; "" while unknown
    std::string messageKey;     // key::runSucceeded or key::runFailed once ended; "" otherwise
    std::string engineError;    // why it failed, when the engine said ("" otherwise)
    std::string outputPath;     // on success: the file really written (numbered further when the
                                // chosen name was taken during the run); "" otherwise
};

class ConversionRun {
public:
    // Starts ConverterThread::beginConverter(info) on a new thread over fileArray. A cut runs
    // with the mislabelled-.mp3 flags its own file's add found, not those of the latest probe.
    explicit ConversionRun(ConverterInfo info);
    ~ConversionRun(); // cancels a run still going, then joins the worker
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    // Reads the context. The phase leaves Running once: all files through and the worker back
    // (Succeeded), a file failed or the engine returned early (Failed; the run is then told to
    // stop), or cancel() (Cancelled).
    RunSnapshot poll();
    // Asks the engine to stop at its next check (like the progress window's cancel).
    void cancel();
    // Blocks until the worker has returned.
    void wait();
    bool workerReturned() const;

    // Copies the status of each file before currentIndex into its record's converteState;
    // clearTicks also sets their isSeleted to 0 (the progress tick does, the close does not).
    static void copyResultsToItems(bool clearTicks);

private:
    RunPhase judge(bool returned, const RunSnapshot& s);

    ConverterInfo info_;
    std::atomic<bool> returned_{false};
    std::atomic<bool> cancelRequested_{false};
    RunPhase phase_ = RunPhase::Running;
    std::thread worker_;
};

// More inputs than the engine takes in one run.
bool runTooLarge(int32_t inputCount);
