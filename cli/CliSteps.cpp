// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSteps.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "cli/CliTexts.h"
#include "model/ConversionRun.h"
#include "model/MessageKeys.h"
#include "model/ShortfallText.h"
#include "cli/ProgressReporter.h"
#include "cli/StopSignals.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
// After a cancel: how long the worker may take before the process drops the output and ends
// without it (an engine call that does not look at the cancel, such as a long seek).
constexpr auto kCancelGrace = std::chrono::milliseconds(700);

// Sleeps one poll interval, or less when the worker is back.
void pause(const ConversionRun& run) {
    for (int i = 0; i < 10 && !run.workerReturned(); ++i)
        std::this_thread::sleep_for(kPollInterval / 10);
}

// A note of several lines (a join's gain for each file) reads as one message a line.
void printNote(CliIo& io, const std::string& note) {
    for (size_t from = 0; from < note.size();) {
        const size_t end = std::min(note.find('\n', from), note.size());
        io.err << "splicer-cli: " << note.substr(from, end - from) << "\n";
        from = end + 1;
    }
}

int reportEnd(CliIo& io, const RunSnapshot& s) {
    if (s.phase == RunPhase::Succeeded) {
        const bool isShort = s.shortfall.isShort();
        if (isShort)
            io.err << "splicer-cli: " << cliText(key::writtenShort) << ": " << describeShortfall(s.shortfall, cliText)
                   << "\n";
        else
            io.err << cliText(key::done) << ": " << cliText(key::runSucceeded) << "\n";
        printNote(io, s.engineNote);
        io.out << s.outputPath << io.recordEnd << std::flush;
        return isShort ? kExitShort : kExitOk;
    }
    io.err << "splicer-cli: " << cliText(key::runFailed) << "\n";
    if (!s.engineError.empty())
        io.err << "splicer-cli: " << s.engineError << "\n";
    return kExitFailed;
}

} // namespace

int refuse(CliIo& io, const std::string& subject, const std::string& key, const std::string& detail) {
    io.err << "splicer-cli: ";
    if (!subject.empty())
        io.err << subject << ": ";
    io.err << cliText(key);
    if (!detail.empty())
        io.err << " (" << detail << ")";
    io.err << "\n";
    return kExitRefused;
}

bool interrupted(const CliIo& io) { return io.interrupted && io.interrupted(); }

int reportCancelled(CliIo& io) {
    io.err << "splicer-cli: " << cliText(clikey::cancelled) << "\n";
    return kExitFailed;
}

int usageError(CliIo& io, const std::string& command, const std::string& problem) {
    io.err << "splicer-cli: " << problem << "\n"
           << "Run 'splicer-cli " << (command.empty() ? "" : command + " ") << "--help' for usage.\n";
    return kExitRefused;
}

int runAndReport(CliIo& io, const RunRequest& info) {
    ProgressReporter progress(io.err, io.errIsTerminal, info.part().number, info.part().count);
    RunInProgress going;
    ConversionRun run(info);
    RunSnapshot s;
    for (;;) {
        if (interrupted(io)) {
            run.cancel();
            bool back = run.waitFor(kCancelGrace);
            progress.finish();
            if (!back) {
                run.abandon();
                reportCancelled(io);
                io.err.flush();
                std::_Exit(kExitFailed);
            }
            if (RunSnapshot late = run.poll(); late.phase == RunPhase::Succeeded)
                return reportEnd(io, late); // the output was complete before the cancel came
            return reportCancelled(io);
        }
        s = run.poll();
        progress.update(s);
        if (s.phase != RunPhase::Running)
            break;
        pause(run);
    }
    run.wait();
    progress.finish();
    return reportEnd(io, s);
}

int32_t id3v2Option(const std::map<std::string, std::string>& options, std::string& problem) {
    auto found = options.find("id3v2");
    if (found == options.end())
        return 0;
    if (found->second == "3" || found->second == "4")
        return found->second[0] - '0';
    problem = "--id3v2 takes 3 or 4";
    return -1;
}
