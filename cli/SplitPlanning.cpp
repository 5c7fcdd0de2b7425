// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SplitPlanning.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/CliTexts.h"
#include "engine/PlainDecimal.h"
#include "engine/peaks/PauseFinder.h"
#include "model/CueSheet.h"
#include "model/MessageKeys.h"
#include "model/SplitWays.h"
#include "model/TimeCode.h"

namespace {

// The ways splitMethodProblem counts. Adding one also takes a change to that function's message
// and a branch in planForOptions before its last return, which takes whatever is left for a cue
// sheet.
constexpr const char* kMethods[] = {"parts", "every", "at", "silence", "cue"};

PlanOutcome refused(const char* key, std::string detail = "") { return {SplitPlan(), key, std::move(detail)}; }

// Reads the pause settings; a usage problem in `problem`.
PauseSettings pauseSettings(const SplitOptions& options, std::string& problem) {
    PauseSettings settings;
    // An option that was not given keeps the default in PauseSettings, and so does a bad one,
    // which also fills problem. Both limits are allowed: a threshold of 0 passes, 0.5 is refused.
    // With several bad options the message of the last one read stands.
    auto read = [&](const char* name, double& into, double low, double high, const char* what) {
        auto found = options.find(name);
        if (found == options.end())
            return;
        const auto value = plainDecimalOf(found->second, DecimalSign::Allowed);
        if (!value || *value < low || *value > high)
            problem = std::string("--") + name + " takes " + what;
        else
            into = *value;
    };
    read("threshold", settings.thresholdDb, -120, 0, "dBFS from -120 to 0");
    read("min-silence", settings.minPauseSeconds, 0.001, 3600, "seconds from 0.001 to 3600");
    read("min-length", settings.minPartSeconds, 0, 360000, "seconds from 0 to 360000");
    return settings;
}

// The search on a worker, so that Ctrl-C is seen while it runs.
PauseSearch searchPauses(const std::string& path, const PauseSettings& settings, CliIo& io) {
    // The worker uses these locals by reference, so they must outlive it. The result belongs to
    // the worker until the join and is read only after it.
    std::atomic<bool> cancel{false};
    PauseSearch result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = findPausesInFile(path, settings, cancel);
        finished.store(true);
    });
    // An interrupt does not leave the loop: cancel only asks the search to stop, and the wait goes
    // on until the worker has returned. The 20 ms sleep bounds how late either is noticed without
    // keeping a core busy.
    while (!finished.load()) {
        if (interrupted(io))
            cancel.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Needed even though finished is set: destroying a thread that was not joined ends the
    // process.
    worker.join();
    return result;
}

PlanOutcome planAtPauses(const SplitOptions& options, const std::string& path, int32_t durationMs, CliIo& io) {
    std::string problem;
    // The problem is not looked at here, so a bad value would quietly leave its default;
    // splitMethodProblem reads the same options and has to be asked first.
    const PauseSettings settings = pauseSettings(options, problem);
    io.err << "splicer-cli: finding pauses below " << settings.thresholdDb << " dBFS of at least "
           << settings.minPauseSeconds << " s\n";
    const PauseSearch search = searchPauses(path, settings, io);
    if (search.status == PauseSearch::Status::Cancelled)
        return refused(clikey::cancelled);
    if (search.status == PauseSearch::Status::Failed)
        return refused(clikey::pauseSearchFailed, search.error);
    return planFromPauses(search, durationMs);
}

PlanOutcome planFromCueFile(const SplitOptions& options, const std::string& path, int32_t durationMs) {
    auto encoding = options.find("cue-encoding");
    CueOutcome sheet = readCueSheetFile(options.at("cue"), encoding == options.end() ? "" : encoding->second);
    if (!sheet.ok())
        return refused(sheet.key.c_str(), sheet.detail);
    return planFromCue(sheet.sheet, path, durationMs);
}

} // namespace

// An empty result means the options can be used. The first problem found is returned: the number
// of ways, then options without their way, then the pause values.
std::string splitMethodProblem(const SplitOptions& options) {
    int given = 0;
    // A map holds a name at most once, so each adds 0 or 1: --parts with --at gives 2 and is
    // refused.
    for (const char* method : kMethods)
        given += int(options.count(method));
    if (given != 1)
        return "give exactly one of --parts, --every, --at, --silence, --cue";
    if (!options.count("silence"))
        for (const char* name : {"threshold", "min-silence", "min-length"})
            if (options.count(name))
                return std::string("--") + name + " goes with --silence";
    if (options.count("cue-encoding") && !options.count("cue"))
        return "--cue-encoding goes with --cue";
    std::string problem;
    // Run only for its message; without --silence its options are absent by now and the problem
    // stays empty.
    pauseSettings(options, problem);
    return problem;
}

// Expects options that splitMethodProblem accepted: given several ways it would take the first in
// this order, and given none the lookup of "cue" would throw.
PlanOutcome planForOptions(const SplitOptions& options, const std::string& path, int32_t durationMs,
                           int32_t shortestPartMs, CliIo& io) {
    if (auto parts = options.find("parts"); parts != options.end()) {
        const auto count = wholeNumber(parts->second);
        return count ? splitIntoParts(durationMs, *count, shortestPartMs) : refused(key::splitBadCount);
    }
    if (auto every = options.find("every"); every != options.end())
        return splitEveryText(durationMs, every->second, shortestPartMs);
    if (auto at = options.find("at"); at != options.end())
        return splitAtList(durationMs, at->second);
    if (options.count("silence"))
        return planAtPauses(options, path, durationMs, io);
    return planFromCueFile(options, path, durationMs);
}
