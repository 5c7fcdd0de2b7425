// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/SplitPlanning.h"
#include "cli/StopSignals.h"
#include "engine/ffmpeg/CodecFrameSize.h"
#include "model/CueSheet.h"
#include "model/OutputFolder.h"
#include "model/PartSeries.h"
#include "model/RunPlan.h"
#include "model/SheetFile.h"
#include "model/SplitParts.h"
#include "model/TimeCode.h"

namespace {

// Cuts one file into consecutive parts and, on request, writes a cue sheet of them. splitCommand
// checks the options, adds the file to the shared model, has planForOptions turn the chosen method
// into a SplitPlan and checks that plan whole before anything is written. The plan then either
// goes to printPlan for a dry run or becomes a PartSeries that writeParts runs one part at a time.
// The cue sheet comes last, and only when the parts are all written.
const char* kSplitHelp =
    "Usage: splicer-cli split FILE (--parts N | --every T | --at T,T,... | --silence [--threshold DB]\n"
    "                        [--min-silence S] [--min-length S] | --cue SHEET [--cue-encoding NAME])\n"
    "                        --out DIR [--write-cue SHEET] [--id3v2 3|4] [--dry-run]\n"
    "Splits FILE at split points into parts and writes each into DIR, one after another, each\n"
    "exactly as 'cut' writes a span. A titled part (from a cue sheet) is named NN - TITLE.EXT,\n"
    "another NAME(START-END).EXT; names are numbered _0, _1, ... when taken.\n"
    "Each part keeps the file's tags, with its track number n/N and the cue sheet's title.\n"
    "  --parts N         N parts of equal length\n"
    "  --every T         a part every T (HH:MM:SS.mmm); the last holds what is left\n"
    "  --at T,T,...      points at these times, in rising order\n"
    "  --silence         points in the middle of the pauses:\n"
    "    --threshold DB    quiet below this level in dBFS (default -40)\n"
    "    --min-silence S   pauses of at least S seconds (default 0.8)\n"
    "    --min-length S    parts of at least S seconds; other pauses are passed over (default 5)\n"
    "  --cue SHEET       the tracks of a cue sheet that describes FILE (UTF-8, UTF-16 with a\n"
    "                    byte-order mark, or a legacy code page, detected)\n"
    "    --cue-encoding NAME  read the sheet in this encoding (CP1251, SHIFT_JIS, GBK, ...)\n"
    "                    when the detected one gives wrong titles\n"
    "  --write-cue SHEET also write the parts as a cue sheet for FILE\n"
    "  --dry-run         write nothing; print each part that would be written as\n"
    "                    NUMBER START END TITLE (tab-separated), to check or edit the points\n"
    "  --id3v2 3|4       ID3v2 version of MP3 outputs (default: the file's own; 2.4 when it has none)\n"
    "Prints each written part on its own line. The parts laid end to end are FILE, every sample;\n"
    "a cue sheet's track starts at its frame exactly (588 samples a frame at 44.1 kHz). Nothing\n"
    "is written when a point lies outside the file, a part is shorter than one frame of the\n"
    "codec, the split would make more than 10000 parts, or a cue sheet is refused.\n"
    "A part that plays less than its span is written as a cut is, and the parts after it too.\n"
    "Exit status: 0 done, 1 a conversion failed or was cancelled (parts written before stay),\n"
    "2 usage error or refused input, 3 every part written, one or more shorter than asked.\n";

// The options that take a value. The flags silence and dry-run are given to parseArgs in a
// separate list.
const std::set<std::string> kValueOptions = {"parts", "every", "at", "threshold", "min-silence", "min-length",
                                             "cue", "cue-encoding", "out", "write-cue", "id3v2"};

// A stop signal waits until the sheet's temporary is renamed or gone.
std::string writeSheetHoldingSignals(const std::string& path, const std::string& text) {
    RunInProgress writing;
    return writeSheet(path, text);
}

// Runs the parts in order and stops at the first that is refused, fails or is cancelled; parts
// finished before it stay. lengthMs serves only to turn the span ends into milliseconds for the
// progress message.
int writeParts(CliIo& io, const PartSeries& series, int32_t lengthMs) {
    int written = kExitOk;
    for (int index = 0; index < series.count; ++index) {
        // Each part is planned just before it runs, so a refusal can still come after earlier
        // parts were written.
        const RunPlan run = series.plan(index);
        if (!run.ok())
            return refuse(io, run.subject, run.key, run.detail);
        const RunRequest& info = run.info;
        // Goes to the error stream, so that the output stream stays a clean list for scripts.
        io.err << "splicer-cli: part " << info.part().number << " of " << info.part().count << ": "
               << msToTimeCode(int32_t(info.spanStart().wholeMs(lengthMs))) << "-"
               << msToTimeCode(int32_t(info.spanEnd().wholeMs(lengthMs))) << "\n";
        const int status = runAndReport(io, info);
        // A short part does not end the series, but it is remembered: statuses 0, 3, 0 give 3 in
        // the end.
        if (status == kExitShort)
            written = kExitShort;
        else if (status != kExitOk)
            return status;
    }
    return written;
}

void printPlan(CliIo& io, const SplitPlan& plan) {
    // Prints from tickedParts, so a part that is not ticked in the plan has no line here.
    for (const TickedPart& part : tickedParts(plan))
        io.out << part.number << '\t' << msToTimeCode(part.part.startMs) << '\t' << msToTimeCode(part.part.endMs) << '\t'
               << part.part.title << io.recordEnd;
}

} // namespace

int splitCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(words, kValueOptions, {"silence", "dry-run"});
    if (args.help) {
        io.out << kSplitHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "split", args.error);
    if (args.positional.size() != 1)
        return usageError(io, "split", "give exactly one FILE");
    // Required for a dry run as well, though that writes nothing into the folder.
    if (!args.options.count("out"))
        return usageError(io, "split", "--out is missing");
    if (std::string problem = splitMethodProblem(args.options); !problem.empty())
        return usageError(io, "split", problem);
    std::string id3v2Problem;
    const int32_t id3v2 = id3v2Option(args.options, id3v2Problem);
    // A negative version marks a bad option value, with the reason in id3v2Problem.
    if (id3v2 < 0)
        return usageError(io, "split", id3v2Problem);
    resetModel();
    const std::string& path = args.positional[0];
    const std::string folder = trimFolder(args.options["out"]);
    const std::string sheetOut = args.options.count("write-cue") ? args.options["write-cue"] : "";
    // Writing the sheet would replace the audio file or the sheet being read. This is refused up
    // front, before the file is even added.
    if (!sheetOut.empty() && (namesSameFile(sheetOut, path) || (args.options.count("cue") && namesSameFile(sheetOut, args.options["cue"]))))
        return usageError(io, "split", "--write-cue must not name FILE or the sheet read");

    AddOutcome added;
    if (!addForCli(io, path, added))
        return kExitRefused;
    if (std::string problem = folderProblem(folder); !problem.empty())
        return refuse(io, folder, problem);
    // One codec frame is the least a part can hold. The same limit goes into the planning and into
    // the check of the finished plan.
    const int32_t shortestPartMs = codecFrameSize(path).milliseconds();
    const PlanOutcome planned = planForOptions(args.options, path, int32_t(added.durationMs), shortestPartMs, io);
    // A cancelled planning run arrives as a key like any refusal, so it must be picked out before
    // ok() is asked, or it would be reported as refused input.
    if (planned.key == clikey::cancelled)
        return reportCancelled(io);
    if (!planned.ok())
        return refuse(io, "", planned.key, planned.detail);
    std::string detail;
    // The whole plan is judged before the first part is written, so a fault in the last part does
    // not leave the earlier ones on disk.
    const std::string problem = checkPlanForWriting(planned.plan, shortestPartMs, detail);
    if (!problem.empty())
        return refuse(io, "", problem, detail);

    // Placed after the checks, so a printed plan is one that passed them, and before the writing,
    // so --write-cue has no effect in a dry run.
    if (args.options.count("dry-run")) {
        printPlan(io, planned.plan);
        resetModel();
        return kExitOk;
    }
    // Carries the length, name and extension that adding the file has found, so the series need
    // not look them up again.
    const SplitSource source{added.durationMs, added.fileName, added.extension};
    int status = writeParts(io, partSeries(planned.plan, source, folder, id3v2), int32_t(added.durationMs));
    resetModel();
    // A run that ended short still wrote each part, so it gets its sheet. After a failure or a
    // cancel there is none, as it would list parts that do not exist.
    if ((status == kExitOk || status == kExitShort) && !sheetOut.empty()) {
        // The comma drops the value refuse() returns and gives kExitFailed instead: the parts are
        // already written by now, so this is a failed write and not refused input.
        if (std::string failure = writeSheetHoldingSignals(sheetOut, writeCueSheet(planned.plan, path)); !failure.empty())
            return refuse(io, sheetOut, clikey::cueNotWritten, failure), kExitFailed;
        // The sheet's path follows those of the parts, and only once the sheet has been written.
        io.out << sheetOut << io.recordEnd << std::flush;
    }
    return status;
}
