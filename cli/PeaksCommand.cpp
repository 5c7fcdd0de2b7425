// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/Commands.h"
#include "model/OutputFolder.h"
#include "model/TemporaryOutput.h"
#include "engine/peaks/PeaksBuilder.h"
#include "cli/StopSignals.h"
#include "engine/peaks/WaveformDataFile.h"

namespace fs = std::filesystem;

namespace {

// Turns one audio file into waveform data and writes it to stdout or to a named file. peaksCommand
// reads the options into a PeaksRequest, checks the output folder and has addForCli accept or
// refuse the input, all before the long work. PeaksBuilder then goes through open, prepare and
// build in that order: the bucket size that prepare needs is worked out from what open has found.
// The build runs on a worker thread, and its result is thinned to the asked width before
// writeOutput stores it.
const char* kPeaksHelp =
    "Usage: splicer-cli peaks FILE [--width N | --pixels-per-second N] [-o OUT.json|OUT.dat]\n"
    "Writes the waveform of FILE (min and max of each channel per pixel) in the waveform data\n"
    "format, version 2: JSON, or binary when OUT ends in .dat. Without -o the JSON goes to stdout.\n"
    "  --width N              at most N pixels for the whole file\n"
    "  --pixels-per-second N  N pixels per second of audio (default 100)\n"
    "Exit status: 0 done (with -o the last line of output is the new file), 1 it failed or was\n"
    "cancelled, 2 usage error or refused input.\n";

// How often progress is shown. The loop in buildWithProgress sleeps a tenth of this, 10 ms, so a
// stop request is noticed sooner than the display changes.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

enum class Layout { Json, Dat };

struct PeaksRequest {
    std::string input;
    std::string output; // "" for stdout
    // Changes only when an output name is given, so stdout gets JSON.
    Layout layout = Layout::Json;
    long width = 0;            // 0: not asked for
    long pixelsPerSecond = 0;  // 0: not asked for
};

// "-o" is the one short option; the argument parser knows only long ones.
std::vector<std::string> spellOutOptions(std::vector<std::string> words) {
    // The walk stops at "--", so a file that is really named -o can still be given after it. Only
    // the exact word is replaced; "-oout.json" is left as it is.
    for (std::string& word : words) {
        if (word == "--")
            break;
        if (word == "-o")
            word = "--output";
    }
    return words;
}

std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // tolower is undefined for negative values other than EOF, hence the unsigned char. ".DAT"
    // comes out as ".dat".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The request, or a usage problem in `problem`.
PeaksRequest readRequest(CliArgs& args, std::string& problem) {
    PeaksRequest request;
    if (args.positional.size() != 1) {
        problem = "give exactly one FILE";
        return request;
    }
    request.input = args.positional[0];
    // Each option name is paired with the field it fills, so both numbers go through the same
    // checks.
    for (auto [name, value] : {std::pair{"width", &request.width}, {"pixels-per-second", &request.pixelsPerSecond}}) {
        if (!args.options.count(name))
            continue;
        std::optional<long> number = wholeNumber(args.options[name]);
        // Refusing 0 here is what lets 0 in the request mean "not asked for".
        if (!number || *number < 1) {
            problem = std::string("--") + name + " takes a whole number of at least 1";
            return request;
        }
        *value = *number;
    }
    if (request.width && request.pixelsPerSecond)
        problem = "give --width or --pixels-per-second, not both";
    if (args.options.count("output")) {
        request.output = args.options["output"];
        // The extension alone picks the layout, so a name with neither ending is refused instead
        // of guessed at.
        const std::string ext = lowerExtension(request.output);
        if (ext != ".json" && ext != ".dat")
            problem = "-o takes a file name ending in .json or .dat";
        request.layout = ext == ".dat" ? Layout::Dat : Layout::Json;
    }
    return request;
}

// Picks how many samples go into one pixel. With --pixels-per-second it is the rounded quotient:
// 44100 Hz at 100 pixels gives 441. Asking for more pixels than twice the sample rate would round
// to 0, so the result is held to at least 1.
int samplesPerPixel(const PeaksBuilder& builder, const PeaksRequest& request) {
    if (request.pixelsPerSecond)
        return int(std::max(1L, std::lround(double(builder.sampleRate()) / double(request.pixelsPerSecond))));
    // With --width the default size is the upper limit: 1,000,000 estimated samples at 5000 pixels
    // give 200, or the default if that is smaller. The length is only an estimate and the division
    // rounds down, so more pixels than asked may come out; peaksCommand reduces them afterwards.
    const int fine = builder.defaultSamplesPerBucket();
    if (request.width && builder.estimatedSamples() > 0)
        return int(std::clamp<int64_t>(builder.estimatedSamples() / request.width, 1, fine));
    return fine;
}

// A terminal gets one line redrawn in place, other outputs a new line when the tenth changes: 37%
// and 39% both give 3, so the second prints nothing. lastTenth belongs to the caller and carries
// that state between calls.
void showProgress(CliIo& io, const std::string& name, double progress, int& lastTenth) {
    const int percent = int(progress * 100);
    if (io.errIsTerminal) {
        // The carriage return goes back to the start of the line and the escape sequence clears
        // what a longer text left behind.
        io.err << "\rPeaks of " << name << " " << percent << "%\033[K" << std::flush;
    } else if (percent / 10 != lastTenth) {
        lastTenth = percent / 10;
        io.err << "Peaks of " << name << " " << percent << "%\n" << std::flush;
    }
}

// Runs the build on a worker while this thread shows progress and listens for Ctrl-C.
PeaksOutcome buildWithProgress(CliIo& io, PeaksBuilder& builder, const std::string& name) {
    // Filled by the worker and read only after join().
    PeaksOutcome outcome;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        outcome = builder.build();
        done = true;
    });
    // No real tenth is -1, so the first call prints a line even at 0%.
    int lastTenth = -1;
    for (int tick = 0; !done; ++tick) {
        // cancel() is a request; the loop still waits for build() to return, since the worker uses
        // locals of this function.
        if (interrupted(io))
            builder.cancel();
        if (tick % 10 == 0)
            showProgress(io, name, builder.progress(), lastTenth);
        std::this_thread::sleep_for(kPollInterval / 10);
    }
    worker.join();
    // The redrawn line has no newline of its own, so later messages would otherwise run on from
    // it.
    if (io.errIsTerminal)
        io.err << "\n";
    return outcome;
}

// Written under a temporary name beside the output and renamed, so the output is whole or absent.
bool writeOutput(CliIo& io, const PeaksRequest& request, const Peaks& peaks) {
    // Nothing needs renaming on stdout, and no path is printed, so the output holds only the JSON.
    if (request.output.empty()) {
        writeWaveformJson(io.out, peaks);
        io.out << std::flush;
        return true;
    }
    {
        // The block ends before the path is printed, so signals are held back for the writing and
        // renaming only.
        RunInProgress writing; // a stop signal waits until the temporary is renamed or gone
        std::string problem;
        TemporaryFile temporary = createTemporaryFor(request.output, problem);
        // With no temporary there is nothing to write or remove, and the reason in problem goes
        // straight to the message below.
        if (!temporary.empty()) {
            std::ofstream file(temporary.path(), std::ios::binary | std::ios::trunc);
            if (request.layout == Layout::Dat)
                writeWaveformDat(file, peaks);
            else
                writeWaveformJson(file, peaks);
            // Closing flushes the last buffered bytes, which is where a full disk may first show.
            // The stream is therefore tested after close(), and the rename happens only if it did
            // not fail.
            file.close();
            problem = file.fail() ? "the file could not be written" : replaceWithOutput(temporary.path(), request.output);
            if (!problem.empty())
                std::remove(temporary.path().c_str());
        }
        if (!problem.empty()) {
            io.err << "splicer-cli: cannot write " << request.output << " (" << problem << ")\n";
            return false;
        }
    }
    // Printed only once the file has its final name, so a script that reads this path finds the
    // whole file.
    io.out << request.output << io.recordEnd << std::flush;
    return true;
}

} // namespace

int peaksCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(spellOutOptions(words), {"width", "pixels-per-second", "output"});
    if (args.help) {
        io.out << kPeaksHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "peaks", args.error);
    std::string problem;
    PeaksRequest request = readRequest(args, problem);
    if (!problem.empty())
        return usageError(io, "peaks", problem);
    // Checked now so that a bad folder is reported before the build and not after it. "out.json"
    // has no parent path and stands for the current folder.
    if (!request.output.empty()) {
        std::string folder = fs::path(request.output).parent_path().string();
        if (folder.empty())
            folder = ".";
        if (std::string key = folderProblem(folder); !key.empty())
            return refuse(io, folder, key);
    }
    // addForCli works on the shared model, which is cleared before and after. The add serves only
    // to accept or refuse the input; the builder opens the file by its path.
    resetModel();
    AddOutcome added;
    const bool accepted = addForCli(io, request.input, added);
    resetModel();
    if (!accepted)
        return kExitRefused;

    PeaksBuilder builder(request.input);
    if (StepError error = builder.open()) {
        io.err << "splicer-cli: " << request.input << ": " << error.reason << "\n";
        return kExitFailed;
    }
    const int spp = samplesPerPixel(builder, request);
    builder.prepare(spp);
    PeaksOutcome outcome = buildWithProgress(io, builder, fs::path(request.input).filename().string());
    if (outcome.status == PeaksOutcome::Status::Cancelled)
        return reportCancelled(io);
    if (outcome.status == PeaksOutcome::Status::Failed) {
        io.err << "splicer-cli: " << request.input << ": " << outcome.error << "\n";
        return kExitFailed;
    }
    Peaks peaks = std::move(outcome.peaks);
    // The factor is rounded up so that the result fits: 1000 buckets for a width of 300 give (1000
    // + 299) / 300 = 4, so 250 pixels. Rounding down to 3 would leave 334, too many.
    if (request.width && peaks.bucketCount() > request.width)
        peaks = peaks.reduced((peaks.bucketCount() + request.width - 1) / request.width);
    return writeOutput(io, request, peaks) ? kExitOk : kExitFailed;
}
