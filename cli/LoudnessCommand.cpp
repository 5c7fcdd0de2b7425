// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/StopSignals.h"
#include "engine/loudness/LoudnessMeter.h"
#include "engine/tags/ReplayGainTags.h"

namespace {

// Measures the loudness of each named file, prints one record per file and, on request, writes
// gain tags. loudnessCommand settles usage errors first, then gives each file its own
// LoudnessMeter, run on a worker thread by measureListening, and prints the figures as soon as
// they are known. Tagging is a second pass by writeTags over the collected Measured entries,
// because an album gain needs the history of each file first. The exit status is only ever raised,
// with std::max, so a later good file cannot hide an earlier failure.
const char* kLoudnessHelp =
    "Usage: splicer-cli loudness FILE... [--json] [--dual-mono] [--write-tags [--album]]\n"
    "Measures each FILE as EBU R128 does: integrated loudness (LUFS), loudness range (LU), true peak\n"
    "(dBTP), sample peak (dBFS), RMS level (dB) and noise floor (dB, the RMS level of the quietest\n"
    "500 ms). One line a file; -inf where there is nothing to measure (silence).\n"
    "  --json        one JSON object a line: file, integrated_lufs, range_lu, true_peak_dbtp,\n"
    "                sample_peak_dbfs, rms_db, noise_floor_db (null for -inf)\n"
    "  --dual-mono   a mono file counts as played on both speakers of a stereo pair\n"
    "  --write-tags  writes ReplayGain 2.0 tags into each file in place (MP3, FLAC, Ogg Vorbis and\n"
    "                M4A: REPLAYGAIN_TRACK_GAIN to -18 LUFS and REPLAYGAIN_TRACK_PEAK, the linear\n"
    "                true peak; Opus: R128_TRACK_GAIN to -23 LUFS); only the tags change\n"
    "  --album       with --write-tags: the album gain and peak of all the files as well\n"
    "Exit status: 0 every file measured (and tagged), 1 a measure or a tag write failed or was\n"
    "cancelled, 2 usage error, a file that cannot be read, or a format that takes no tags.\n";

// The worker is polled, not waited on, so this is about the most that a very short file waits
// after its measure has ended.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

struct Measured {
    std::string path;
    LoudnessFigures figures;
    TagLibKind tagKind = TagLibKind::None;
    // Stays 0 until loudnessCommand takes it from the meter's history. The tags need this linear
    // value, while figures.truePeakDbtp is in decibels.
    double truePeak = 0; // linear
};

std::string figureText(double value) {
    // Silence measures as -inf. It is spelled out here because the C standard lets printf write
    // infinity as "inf" or "infinity".
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // snprintf cuts the text to 31 characters and a NUL, so an extreme value cannot overrun the
    // buffer. -23.456 becomes "-23.46".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// JSON has no literal for infinity or NaN, so both become null.
std::string jsonNumber(double value) { return std::isfinite(value) ? figureText(value) : "null"; }

// A file name as a JSON string: quotes, backslashes and control characters escaped, the bytes
// of other characters as they are (UTF-8 names stay readable).
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // The byte must be unsigned: where char is signed, the bytes of a UTF-8 name are negative,
    // would pass the test for below 0x20 and be escaped as control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A JSON record ends in a newline whatever io.recordEnd holds: jsonString escapes a newline in a
// name, so a name cannot break a record. The plain form ends in io.recordEnd. Both flush, so a
// reader on a pipe gets each file's figures when they are ready.
void printFigures(CliIo& io, const Measured& m, bool json) {
    const LoudnessFigures& f = m.figures;
    if (json) {
        io.out << "{\"file\": " << jsonString(m.path) << ", \"integrated_lufs\": " << jsonNumber(f.integratedLufs)
               << ", \"range_lu\": " << jsonNumber(f.rangeLu) << ", \"true_peak_dbtp\": " << jsonNumber(f.truePeakDbtp)
               << ", \"sample_peak_dbfs\": " << jsonNumber(f.samplePeakDbfs) << ", \"rms_db\": " << jsonNumber(f.rmsDb)
               << ", \"noise_floor_db\": " << jsonNumber(f.noiseFloorDb) << "}\n"
               << std::flush;
        return;
    }
    io.out << m.path << ": integrated " << figureText(f.integratedLufs) << " LUFS, range " << figureText(f.rangeLu)
           << " LU, true peak " << figureText(f.truePeakDbtp) << " dBTP, sample peak " << figureText(f.samplePeakDbfs)
           << " dBFS, RMS " << figureText(f.rmsDb) << " dB, noise floor " << figureText(f.noiseFloorDb) << " dB"
           << io.recordEnd << std::flush;
}

// Runs the measure on a worker while this thread listens for Ctrl-C.
StepError measureListening(CliIo& io, LoudnessMeter& meter) {
    // Written by the worker and read here only after join(), so it needs no lock of its own.
    StepError error;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        error = meter.measure();
        done = true;
    });
    // cancel() only asks the meter to stop. The loop goes on until the worker reports done, and
    // may call cancel() again on later turns.
    while (!done) {
        if (interrupted(io))
            meter.cancel();
        std::this_thread::sleep_for(kPollInterval);
    }
    // The worker holds references to this function's locals, so it must have ended before they go
    // out of scope.
    worker.join();
    return error;
}

// A failure the library states as NaN (no memory for its gating) is no figure to print.
bool figuresAreNumbers(const LoudnessFigures& f) {
    // Infinity passes on purpose: -inf is the proper result for silence.
    return !std::isnan(f.integratedLufs) && !std::isnan(f.rangeLu);
}

// One file that cannot be tagged does not stop the rest; the highest status met is returned.
// albumLufs is empty when no album gain was asked for.
int writeTags(CliIo& io, const std::vector<Measured>& files, const std::optional<double>& albumLufs, double albumPeak) {
    int status = kExitOk;
    for (const Measured& m : files) {
        // The figures of such a file are already printed; only its tags are refused, which counts
        // as 2 and not as a failed write.
        if (!takesGainTags(m.tagKind)) {
            io.err << "splicer-cli: " << m.path << ": no tags written: gain tags are written into MP3, FLAC, Ogg "
                      "Vorbis, Opus and M4A files only\n";
            status = std::max(status, kExitRefused);
            continue;
        }
        // The track values differ from file to file, while the album pair is the same for the
        // whole list.
        ReplayGain gain{m.figures.integratedLufs, m.truePeak, albumLufs, albumPeak};
        StepError error;
        {
            // Held for one file at a time, and let go before an error is reported.
            RunInProgress writing; // a stop signal waits until the tagged copy is renamed or gone
            error = writeReplayGainTags(m.path, m.tagKind, gain);
        }
        if (error) {
            io.err << "splicer-cli: " << m.path << ": no tags written: " << error.reason << "\n";
            status = std::max(status, kExitFailed);
        }
    }
    return status;
}

} // namespace

int loudnessCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(words, {}, {"json", "dual-mono", "write-tags", "album"});
    if (args.help) {
        io.out << kLoudnessHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "loudness", args.error);
    if (args.positional.empty())
        return usageError(io, "loudness", "no file given");
    const bool json = args.options.count("json");
    const bool writing = args.options.count("write-tags");
    const bool album = args.options.count("album");
    // Refused before any file is measured, since the album values go nowhere but into tags.
    if (album && !writing)
        return usageError(io, "loudness", "--album goes with --write-tags");

    int status = kExitOk;
    std::vector<Measured> measured;
    LoudnessHistory albumHistory;
    for (const std::string& path : args.positional) {
        std::error_code exists;
        // The error_code overload returns false, and does not throw, when the path cannot be
        // examined. Directories are turned away here too.
        if (!std::filesystem::is_regular_file(path, exists)) {
            status = std::max(status, refuse(io, path, clikey::noSuchFile));
            continue;
        }
        LoudnessMeter meter(path, {.dualMono = args.options.count("dual-mono") > 0});
        StepError error = measureListening(io, meter);
        // Asked before the error is looked at, so a cancelled measure is reported as cancelled and
        // not as a bad file. Leaving here also means that no file has been tagged, as tagging
        // starts after this loop.
        if (interrupted(io))
            return reportCancelled(io);
        // Built before the error check; on an error the entry is dropped by the continue below and
        // its figures are not used.
        Measured m{path, meter.figures(), tagLibKindOf(meter.formatName(), meter.codec()), 0};
        if (!error && !figuresAreNumbers(m.figures))
            error = {AVERROR(ENOMEM), "out of memory measuring the loudness"};
        if (error) {
            io.err << "splicer-cli: " << path << ": " << error.reason << "\n";
            // Running out of memory says nothing about the file, so it counts as a failure (1).
            // Other errors count as a file that cannot be read (2).
            status = std::max(status, error.code == AVERROR(ENOMEM) ? kExitFailed : kExitRefused);
            continue;
        }
        printFigures(io, m, json);
        LoudnessHistory history = meter.takeHistory();
        // Must be read before the next line moves the history into the album's.
        m.truePeak = history.truePeak();
        albumHistory.append(std::move(history));
        measured.push_back(m);
    }
    if (!writing)
        return status;
    // An album gain that leaves out a file of the album would be wrong for all of them.
    if (album && measured.size() != args.positional.size()) {
        io.err << "splicer-cli: no tags written: not every file of the album could be measured\n";
        // If the left-out file was refused, status is already 2 and stays so; 1 is only the least
        // this can return.
        return std::max(status, kExitFailed);
    }
    // Left empty without --album. The album peak is passed on either way, so this is what tells
    // the two cases apart.
    std::optional<double> albumLufs;
    if (album)
        albumLufs = albumHistory.integratedLufs();
    return std::max(status, writeTags(io, measured, albumLufs, albumHistory.truePeak()));
}
