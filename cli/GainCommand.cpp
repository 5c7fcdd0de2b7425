// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <thread>

#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/StopSignals.h"
#include "engine/gain/DecodedPeak.h"
#include "engine/gain/GainSource.h"
#include "engine/gain/GainSteps.h"
#include "engine/mp3/Mp3GainWriter.h"
#include "model/OutputFolder.h"
#include "model/OutputName.h"
#include "model/TemporaryOutput.h"

namespace {

const char* kGainHelp =
    "Usage: splicer-cli gain FILE --db DB --out DIR [--no-clip] [--reencode]\n"
    "Writes FILE into DIR as NAME(GAINdB).EXT with its loudness changed by DB decibels, numbered\n"
    "NAME(GAINdB)_0.EXT, _1, ... when the name is taken. An MP3 file is not encoded again: the gain\n"
    "of every frame is changed in steps of 1.505 dB (DB is rounded to the nearest step, at most\n"
    "255 steps either way), and its tags and header are copied unchanged.\n"
    "  --db DB      the change in decibels, such as -6 or 3.5\n"
    "  --no-clip    lower a gain that would drive the loudest sample past full scale until it does\n"
    "               not (without it such a gain is applied, with a warning)\n"
    "  --reencode   encode other formats again (not available yet)\n"
    "Prints the gain applied (\"applied -6.02 dB (-4 steps)\").\n"
    "Exit status: 0 done (the last line of output is the new file), 1 it failed or was cancelled,\n"
    "2 usage error or refused input.\n";

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Runs work(cancel) on a worker while this thread listens for Ctrl-C, which sets cancel.
template <typename Work>
auto runStoppable(CliIo& io, Work work) {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    decltype(work(cancel)) result;
    std::thread worker([&] {
        result = work(cancel);
        done = true;
    });
    while (!done) {
        if (interrupted(io))
            cancel = true;
        std::this_thread::sleep_for(kPollInterval);
    }
    worker.join();
    return result;
}

std::string decibelsText(int steps) {
    std::ostringstream text;
    text << std::showpos << std::fixed << std::setprecision(2) << gainStepsDb(steps);
    return steps == 0 ? "0.00" : text.str();
}

// "-4 steps", "+1 step", "0 steps".
std::string stepsText(int steps) {
    return (steps > 0 ? "+" : "") + std::to_string(steps) + (std::abs(steps) == 1 ? " step" : " steps");
}

// The steps to apply: those asked, or with --no-clip fewer when the loudest decoded sample would
// go past full scale. A gain that only lowers cannot clip, so the file is decoded only to raise.
// Nothing when the decode failed or was cancelled (said on stderr, status in exitStatus).
std::optional<int> stepsToApply(CliIo& io, const std::string& path, int asked, bool noClip, int& exitStatus) {
    if (asked <= 0)
        return asked;
    const DecodedPeak peak = runStoppable(io, [&](std::atomic<bool>& cancel) { return decodedPeak(path, &cancel); });
    if (peak.cancelled) {
        exitStatus = reportCancelled(io);
        return std::nullopt;
    }
    if (peak.error) {
        io.err << "splicer-cli: " << path << ": " << peak.error.reason << "\n";
        exitStatus = kExitFailed;
        return std::nullopt;
    }
    if (!gainClips(asked, peak.peak))
        return asked;
    if (!noClip) {
        io.err << "splicer-cli: warning: " << decibelsText(asked) << " dB drives the loudest sample past full scale"
               << " (it clips); --no-clip lowers the gain until it does not\n";
        return asked;
    }
    const int lowered = stepsWithinFullScale(asked, peak.peak);
    io.err << "splicer-cli: " << decibelsText(asked) << " dB would clip; lowered to " << decibelsText(lowered)
           << " dB\n";
    return lowered;
}

// Writes the source with the gain changed under a temporary name and gives it its final name;
// a failure or a stop leaves nothing behind.
int writeAndPublish(CliIo& io, const std::string& input, const GainSource& source, const std::string& finalPath,
                    int steps) {
    RunInProgress writing; // a stop signal waits until the temporary is renamed or gone
    std::string problem;
    TemporaryFile temporary = createTemporaryFor(finalPath, problem);
    if (temporary.empty()) {
        io.err << "splicer-cli: cannot write " << finalPath << " (" << problem << ")\n";
        return kExitFailed;
    }
    const Mp3GainWritten written = runStoppable(io, [&](std::atomic<bool>& cancel) {
        return writeMp3WithGain(input, *source.frames, temporary.path(), steps, &cancel);
    });
    if (written.cancelled || written.error) {
        std::remove(temporary.path().c_str());
        if (written.cancelled)
            return reportCancelled(io);
        io.err << "splicer-cli: " << input << ": " << written.error.reason << "\n";
        return kExitFailed;
    }
    const OutputPath published = publishOutput(temporary.path(), finalPath);
    if (!published.ok())
        return refuse(io, finalPath, published.key, published.detail);
    io.out << "applied " << decibelsText(steps) << " dB (" << stepsText(steps) << ")\n";
    if (written.tally.clamped > 0)
        io.err << "splicer-cli: warning: " << written.tally.clamped << " of " << written.tally.granules
               << " granules reached the end of the gain range and were held there\n";
    io.out << published.path << io.recordEnd << std::flush;
    return kExitOk;
}

} // namespace

int gainCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(words, {"db", "out"}, {"no-clip", "reencode"});
    if (args.help) {
        io.out << kGainHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "gain", args.error);
    if (args.positional.size() != 1)
        return usageError(io, "gain", "give exactly one FILE");
    for (const char* name : {"db", "out"})
        if (!args.options.count(name))
            return usageError(io, "gain", std::string("--") + name + " is missing");
    const std::optional<int> asked = gainStepsOf(args.options["db"]);
    if (!asked)
        return usageError(io, "gain", "--db takes a number of decibels within ±" +
                                          decibelsText(kMostGainSteps).substr(1) + " (" +
                                          std::to_string(kMostGainSteps) + " steps of 1.505 dB)");
    const std::string folder = trimFolder(args.options["out"]);
    if (std::string key = folderProblem(folder); !key.empty())
        return refuse(io, folder, key);
    const std::string& input = args.positional[0];
    resetModel();
    AddOutcome added;
    const bool accepted = addForCli(io, input, added);
    resetModel();
    if (!accepted)
        return kExitRefused;

    const GainSource source = examineGainSource(input);
    if (source.error) {
        io.err << "splicer-cli: " << input << ": " << source.error.reason << "\n";
        return kExitRefused;
    }
    if (source.kind != GainSource::Kind::Mp3) {
        const bool lossy = source.kind == GainSource::Kind::OtherLossy;
        return refuse(io, input, lossy && !args.options.count("reencode") ? clikey::gainNeedsReencode : clikey::gainNoReencode,
                      source.codec);
    }
    int status = kExitOk;
    const std::optional<int> steps = stepsToApply(io, input, *asked, args.options.count("no-clip") > 0, status);
    if (!steps)
        return status;
    const OutputPath output = changedOutputPath(folder, added.fileName, "(" + decibelsText(*steps) + "dB)", added.extension);
    if (!output.ok())
        return refuse(io, folder, output.key, output.detail);
    return writeAndPublish(io, input, source, output.path, *steps);
}
