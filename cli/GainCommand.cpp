// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <cmath>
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
#include "engine/PlainDecimal.h"
#include "engine/gain/DecodedPeak.h"
#include "engine/gain/GainSource.h"
#include "engine/gain/GainSteps.h"
#include "engine/mp3/Mp3GainWriter.h"
#include "engine/tags/ReplayGainTags.h"
#include "model/OutputFolder.h"
#include "model/RunPlan.h"
#include "model/OutputName.h"
#include "model/TemporaryOutput.h"

namespace {

// Changes the loudness of one file by one of two routes, which gainCommand picks from what
// examineGainSource finds. MP3 is rewritten in whole gain steps by stepsToApply and
// writeAndPublish, without an encoder; other audio goes to changeGainByEncoding, which runs a cut
// of the whole file with a level factor. Both routes decode the file for its peak just when the
// gain is above zero, and both name the output for the gain applied, which can differ from the one
// asked. The peak decode and the MP3 write run on a worker thread through runStoppable, while the
// calling thread listens for a stop.
const char* kGainHelp =
    "Usage: splicer-cli gain FILE --db DB --out DIR [--no-clip] [--reencode]\n"
    "Writes FILE into DIR as NAME(GAINdB).EXT with its loudness changed by DB decibels, numbered\n"
    "NAME(GAINdB)_0.EXT, _1, ... when the name is taken. An MP3 file is not encoded again: the gain\n"
    "of every frame is changed in steps of 1.505 dB (DB is rounded to the nearest step, at most\n"
    "255 steps either way), and its tags and header are copied unchanged.\n"
    "  --db DB      the change in decibels, such as -6 or 3.5\n"
    "  --no-clip    lower a gain that would drive the loudest sample past full scale until it does\n"
    "               not (without it such a gain is applied, with a warning)\n"
    "Lossless audio (WAV, AIFF, FLAC, ALAC, WavPack) is decoded, scaled by DB (at most 96 dB either\n"
    "way) and encoded again without loss in its own codec and sample format; its tags are kept.\n"
    "  --reencode   encode other formats (AAC, Ogg Vorbis, Opus, ...) again in their own codec at their\n"
    "               own bit rate, which loses what encoding again loses; without it they are refused\n"
    "Prints the gain applied (\"applied -6.02 dB (-4 steps)\"; a lossless file's to 0.01 dB).\n"
    "Exit status: 0 done (the last line of output is the new file), 1 it failed or was cancelled,\n"
    "2 usage error or refused input.\n";

// Bounds how late a stop is noticed, and also how long finished work may wait before it is
// collected.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Runs work(cancel) on a worker while this thread listens for Ctrl-C, which sets cancel.
template <typename Work>
auto runStoppable(CliIo& io, Work work) {
    // Both flags are captured by reference; they outlive the worker because it is joined before
    // this function returns.
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    // The result type must be default constructible. The variable needs no lock: the worker writes
    // it, and this thread reads it after the join.
    decltype(work(cancel)) result;
    std::thread worker([&] {
        // work must not throw, as an exception that leaves a thread's function ends the program.
        result = work(cancel);
        done = true;
    });
    while (!done) {
        // A stop just sets the flag and the loop goes on waiting. The worker decides when to end,
        // so the result it returns is complete and can say that it was cancelled.
        if (interrupted(io))
            cancel = true;
        std::this_thread::sleep_for(kPollInterval);
    }
    // done tells that the result is stored, not that the thread has ended, and destroying a thread
    // that was not joined would end the program.
    worker.join();
    return result;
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
        // Warnings go to err, so the last line on out remains the new file's path.
        io.err << "splicer-cli: warning: " << gainStepsDbText(asked) << " dB drives the loudest sample past full scale"
               << " (it clips); --no-clip lowers the gain until it does not\n";
        return asked;
    }
    // The result is a whole number of steps, so the loudest sample will usually end somewhat under
    // full scale rather than right on it.
    const int lowered = stepsWithinFullScale(asked, peak.peak);
    io.err << "splicer-cli: " << gainStepsDbText(asked) << " dB would clip; lowered to " << gainStepsDbText(lowered)
           << " dB\n";
    return lowered;
}

// Writes the source with the gain changed under a temporary name and gives it its final name;
// a failure or a stop leaves nothing behind.
int writeAndPublish(CliIo& io, const std::string& input, const GainSource& source, const std::string& finalPath,
                    int steps) {
    // Declared before the temporary, so it is destroyed after it and covers each return below.
    RunInProgress writing; // a stop signal waits until the temporary is renamed or gone
    std::string problem;
    TemporaryFile temporary = createTemporaryFor(finalPath, problem);
    if (temporary.empty()) {
        io.err << "splicer-cli: cannot write " << finalPath << " (" << problem << ")\n";
        return kExitFailed;
    }
    // source.frames is dereferenced without a test, so this function must be given an MP3 source;
    // gainCommand sends other kinds elsewhere before it calls this.
    Mp3GainWritten written = runStoppable(io, [&](std::atomic<bool>& cancel) {
        return writeMp3WithGain(input, *source.frames, temporary.path(), steps, &cancel);
    });
    // The ReplayGain values in the tag are shifted while the file still has its temporary name. An
    // error goes into written.error, so it takes the same clean-up below as a failed write.
    if (!written.cancelled && !written.error)
        written.error = shiftId3v2ReplayGain(temporary.path(), gainStepsDb(steps));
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
    // Said after publishing, so a failed or cancelled write does not claim a gain.
    io.out << "applied " << gainStepsDbText(steps) << " dB (" << gainStepsText(steps) << ")\n";
    // Held granules bring a warning, not a failure: the file is already published and the status
    // stays 0.
    if (written.tally.clamped > 0)
        io.err << "splicer-cli: warning: " << written.tally.clamped << " of " << written.tally.granules
               << " granules reached the end of the gain range and were held there\n";
    // The path comes last on out, as the help promises to scripts that read it.
    io.out << published.path << io.recordEnd << std::flush;
    return kExitOk;
}

// "+3.50", "-6.00", "0.00": decibels as the name and the report give them.
std::string hundredthsText(double decibels) {
    std::ostringstream text;
    text << std::showpos << std::fixed << std::setprecision(2) << decibels;
    // Values that round to zero lose their sign: 0.004 and -0.004 would print as +0.00 and -0.00,
    // but both give 0.00. From 0.006 the rounded hundredths are 1, and the text is +0.01.
    return std::lround(decibels * 100) == 0 ? "0.00" : text.str();
}

// The decibels to apply to lossless audio: those asked, or with --no-clip fewer when the loudest
// decoded sample would go past full scale (said on stderr either way). Nothing when the decode
// failed or was cancelled (status in exitStatus).
std::optional<double> losslessDecibelsToApply(CliIo& io, const std::string& path, double asked, bool noClip,
                                              int& exitStatus) {
    if (asked <= 0)
        return asked;
    const DecodedPeak peak = runStoppable(io, [&](std::atomic<bool>& cancel) { return decodedPeak(path, &cancel); });
    if (peak.cancelled || peak.error) {
        // reportCancelled supplies the status for a stop; a decode error is told here with its own
        // reason.
        exitStatus = peak.cancelled ? reportCancelled(io) : kExitFailed;
        if (peak.error)
            io.err << "splicer-cli: " << path << ": " << peak.error.reason << "\n";
        return std::nullopt;
    }
    // Decibels are not tied to steps on this route, so a lowered gain can be any fraction. A
    // result not below the one asked means that nothing would clip.
    const double within = decibelsWithinFullScale(asked, peak.peak);
    if (within >= asked)
        return asked;
    if (!noClip) {
        io.err << "splicer-cli: warning: " << hundredthsText(asked) << " dB drives the loudest sample past full scale"
               << " (it clips); --no-clip lowers the gain until it does not\n";
        return asked;
    }
    io.err << "splicer-cli: " << hundredthsText(asked) << " dB would clip; lowered to " << hundredthsText(within)
           << " dB\n";
    return within;
}

// How the encode again is said: lossless, or the encoder and bit rate of a lossy one.
std::string encodingText(const GainSource& source) {
    if (source.kind == GainSource::Kind::Lossless)
        return "encoded again losslessly";
    std::string text = "encoded again with " + source.encoder;
    // Adding 500 before the integer division rounds to the nearest kbit/s: 127600 gives 128 and
    // 127400 gives 127. A bit rate of 0 is left out of the text.
    if (source.bitRate > 0)
        text += " at " + std::to_string((source.bitRate + 500) / 1000) + " kbit/s";
    return text;
}

// The file is decoded, scaled and encoded again with its own codec (lossless audio in its own
// sample format too), as a cut of the whole file: tags kept, written under a temporary name.
int changeGainByEncoding(CliIo& io, const std::string& input, const GainSource& source, const std::string& folder,
                         double asked, bool noClip) {
    // The limit belongs to this route alone, as MP3 is bounded in steps instead. It is checked
    // before the decode, so a gain out of range costs no work.
    if (std::fabs(asked) > kMostLosslessGainDb)
        return usageError(io, "gain", "--db takes a number of decibels within ±" +
                                          std::to_string(int(kMostLosslessGainDb)) + " for a file encoded again");
    int status = kExitOk;
    const std::optional<double> decibels = losslessDecibelsToApply(io, input, asked, noClip, status);
    if (!decibels)
        return status;
    // gainCommand emptied the model after its own check of the file, so the file is added again
    // for the plan to work on.
    resetModel();
    AddOutcome added;
    if (!addForCli(io, input, added))
        return kExitRefused;
    CutTarget target;
    target.folder = folder;
    target.durationMs = added.durationMs;
    target.fileName = added.fileName;
    target.extension = added.extension;
    // The two marks span the whole file, from its start to its end, so the cut removes nothing.
    RunPlan plan = planCut(target, MarkTime(), MarkTime::end());
    // Named for the gain after any lowering: 6 dB asked but lowered to 3.5 gives (+3.50dB) in the
    // name.
    const OutputPath output = changedOutputPath(folder, added.fileName, "(" + hundredthsText(*decibels) + "dB)", added.extension);
    // Both problems are handled together so that one reset serves them; the plan's is told first
    // when both fail.
    if (!plan.ok() || !output.ok()) {
        resetModel();
        return plan.ok() ? refuse(io, folder, output.key, output.detail) : refuse(io, plan.subject, plan.key, plan.detail);
    }
    // planCut named its output for a span. The path and the span name must be replaced before the
    // run starts, or the file would be written under the cut's name.
    plan.info.setFullPath(output.path);
    plan.info.setSpanName({}); // named for the gain, not for a span
    plan.info.setLevelFactor(decibelsFactor(*decibels));
    // Said before the run, so that what runAndReport prints, ending with the new file, stays last.
    io.out << "applied " << hundredthsText(*decibels) << " dB (" << encodingText(source) << ")\n";
    status = runAndReport(io, plan.info);
    resetModel();
    return status;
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
    // Read here for both routes, so text that is not a number is refused before the file is
    // touched. The encoding route uses this value; the MP3 route reads the text again as steps.
    const std::optional<double> decibels = plainDecimalOf(args.options["db"], DecimalSign::Allowed);
    if (!decibels)
        return usageError(io, "gain", "--db takes a number of decibels, such as -6 or 3.5");
    const std::string folder = trimFolder(args.options["out"]);
    if (std::string key = folderProblem(folder); !key.empty())
        return refuse(io, folder, key);
    const std::string& input = args.positional[0];
    resetModel();
    AddOutcome added;
    const bool accepted = addForCli(io, input, added);
    // The add served as a check and gave the name and extension, which stay in added. The MP3
    // route needs nothing more from the model, and the other route adds the file anew.
    resetModel();
    if (!accepted)
        return kExitRefused;

    const GainSource source = examineGainSource(input);
    if (source.error) {
        io.err << "splicer-cli: " << input << ": " << source.error.reason << "\n";
        return kExitRefused;
    }
    const bool noClip = args.options.count("no-clip") > 0;
    if (source.kind == GainSource::Kind::OtherLossy && !args.options.count("reencode"))
        return refuse(io, input, clikey::gainNeedsReencode, source.codec);
    // Lossless audio needs an encoder as well, since it too is encoded again. For other lossy
    // audio a missing --reencode is told before a missing encoder.
    if (source.kind != GainSource::Kind::Mp3 && source.encoder.empty())
        return refuse(io, input, clikey::gainNoEncoder, source.codec);
    if (source.kind != GainSource::Kind::Mp3)
        return changeGainByEncoding(io, input, source, folder, *decibels, noClip);
    // Rounds to the nearest step of 1.505 dB: -6 becomes -4 steps, which is -6.02 dB, and 3.5
    // becomes 2 steps, which is +3.01 dB. Too large a number gives nothing.
    const std::optional<int> asked = gainStepsOf(args.options["db"]);
    // The sign that starts the text is dropped, because ± already stands before it.
    if (!asked)
        return usageError(io, "gain", "--db takes a number of decibels within ±" +
                                          gainStepsDbText(kMostGainSteps).substr(1) + " (" +
                                          std::to_string(kMostGainSteps) + " steps of 1.505 dB) for an MP3 file");
    int status = kExitOk;
    const std::optional<int> steps = stepsToApply(io, input, *asked, noClip, status);
    if (!steps)
        return status;
    // The name tells the steps applied, not the number typed, so --db 3.5 gives (+3.01dB).
    const OutputPath output = changedOutputPath(folder, added.fileName, "(" + gainStepsDbText(*steps) + "dB)", added.extension);
    if (!output.ok())
        return refuse(io, folder, output.key, output.detail);
    return writeAndPublish(io, input, source, output.path, *steps);
}
