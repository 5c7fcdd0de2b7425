// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <optional>

#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "engine/PlainDecimal.h"
#include "engine/cut/SpliceCheck.h"
#include "model/KeptSpans.h"
#include "engine/gain/GainSource.h"
#include "model/MessageKeys.h"
#include "model/RunPlan.h"
#include "model/TimeCode.h"

namespace {

// Turns the words of a cut into one of two runs: a single span with optional fades, or several
// spans laid end to end. cutCommand settles usage problems first, before the model or the file is
// touched, then adds the file, and plans and runs the cut last. Both ways fill the same
// CutRequest, which goes to planCut for --start and --end and to cutSpans as its target for --keep
// and --remove. The model is shared state, so it is reset before the file is added and again once
// a run has ended.
const char* kCutHelp =
    "Usage: splicer-cli cut FILE --start HH:MM:SS.mmm --end HH:MM:SS.mmm --out DIR [--id3v2 3|4]\n"
    "                       [--fade-in S] [--fade-out S] [--reencode]\n"
    "       splicer-cli cut FILE --keep START-END[,START-END...] --out DIR [--reencode]\n"
    "       splicer-cli cut FILE --remove START-END[,START-END...] --out DIR [--reencode]\n"
    "       (--keep and --remove take --samples: START and END are then sample numbers)\n"
    "Writes the span from --start to --end of FILE into DIR as NAME(START-END).EXT,\n"
    "numbered NAME(START-END)_0.EXT, _1, ... when the name is taken.\n"
    "The audio is copied unchanged; a file named .mp3 that holds other audio is re-encoded to MP3.\n"
    "The cut keeps the file's tags, cover pictures and the chapters inside the span.\n"
    "  --id3v2 3|4     ID3v2 version of an MP3 output (default: the file's own; 2.4 when it has none)\n"
    "--keep writes the spans given, in time order, into one file NAME(edited).EXT (numbered when\n"
    "taken); --remove keeps everything else. Spans must not overlap nor end after the file. Only\n"
    "lossless audio (WAV, AIFF, FLAC, ALAC, WavPack) and MP3 are taken: lossless audio is written\n"
    "without loss, sample for sample; MP3 exact to the sample, its frames copied where the frame\n"
    "grid allows and a few frames around each seam (or a span off the grid) encoded again, as the\n"
    "report says. Other lossy audio (AAC, Ogg Vorbis, Opus) is taken only with --reencode: it is\n"
    "then encoded again whole in its own codec at its own bit rate, to the exact length, and the\n"
    "report says so. The file's tags and cover stay, its chapters move to the new times (those\n"
    "inside removed spans dropped).\n"
    "  --samples       the spans' START and END are sample numbers at the file's rate, END one\n"
    "                  past the last sample of the span: --remove 88200-88201 removes one sample\n"
    "  --fade-in S     fade the first S seconds in from silence (S such as 2 or 0.5)\n"
    "  --fade-out S    fade the last S seconds out to silence\n"
    "A fade rises linearly in decibels from -60 dB to full level, and its very first (or last)\n"
    "sample is silent. An MP3 cut stays a copy: the gain of each granule (13 ms at 44.1 kHz) inside\n"
    "a fade is lowered in steps of 1.505 dB, its silent ends are whole granules, and the frames\n"
    "outside the fades are not changed. WAV, AIFF, FLAC, ALAC and WavPack fade sample by sample.\n"
    "Other formats (AAC, Ogg Vorbis, Opus, ...) are faded only with --reencode: the cut is then\n"
    "encoded again in its own codec at its own bit rate, and the output says so. The fades together\n"
    "must fit inside the span.\n"
    "A cut that plays less than its span (damage inside it, or the file ends early) is written,\n"
    "named for the span it holds, and said to be \"written, shorter than asked\", with where and how\n"
    "much audio is missing; with --keep or --remove such a file fails and nothing is written.\n"
    "Exit status: 0 done (the last line of output is the new file), 1 the conversion failed or was\n"
    "cancelled, 2 usage error or refused input, 3 written, shorter than asked.\n";

// Which of the ways to give the span the words use; "" and way set, or the usage problem.
std::string spanWayProblem(const std::map<std::string, std::string>& options) {
    // One mark is enough to choose this way. With --start alone, ways is 1, both checks below
    // pass, and the loop names --end as missing instead of listing all three ways.
    const bool marks = options.count("start") || options.count("end");
    // A map holds a name at most once, so each term is 0 or 1. --start with --end counts as one
    // way, while --start with --keep gives 2 and is refused.
    const int ways = int(marks) + int(options.count("keep")) + int(options.count("remove"));
    if (ways > 1)
        return "--start/--end, --keep and --remove exclude each other";
    if (ways == 0)
        return "--start and --end, --keep or --remove is missing";
    for (const char* name : {"start", "end"})
        if (marks && !options.count(name))
            return std::string("--") + name + " is missing";
    return {};
}

// --keep or --remove: the spans laid end to end, lossless audio or MP3 only.
int cutSpans(CliIo& io, const std::string& file, const AddOutcome& added, CutTarget target, SpanUse use,
             const std::string& text, bool samples) {
    // Spans are read as time codes unless --samples fills in a sample rate below. The returns here
    // leave the model alone because cutCommand resets it whatever status comes back.
    SpanTimes times{parseLongTimeCodeToMs};
    if (samples) {
        // A file without a node gets rate 0, outside the range named in the message below, so
        // sample numbers are refused rather than converted without a rate.
        times.sampleRate = added.node ? added.node->probedSampleRate() : 0;
        if (!MarkTime::holdsSamplesAt(times.sampleRate)) {
            io.err << "splicer-cli: " << file << ": sample numbers are taken at 8 to 192 kHz rates only, not "
                   << times.sampleRate << " Hz\n";
            return kExitRefused;
        }
    }
    // Both uses come out as the list of spans to keep, so nothing after this has to know whether
    // --keep or --remove was typed.
    const KeptSpansCheck spans = keptSpans(text, use, added.durationMs, times);
    if (!spans.ok()) {
        io.err << "splicer-cli: " << file << ": " << spans.problem << "\n";
        return kExitRefused;
    }
    // The output name is made up to carry the extension; the real name comes with the plan. The
    // check takes a list of files, here just one, and an empty answer means the format is
    // accepted.
    const std::string refusal =
        spliceRefusal({file}, "out." + added.extension, "keeping or removing spans of", target.encodeLossyAgain);
    if (!refusal.empty()) {
        io.err << "splicer-cli: " << refusal << "\n";
        return kExitRefused;
    }
    const RunPlan plan = planEdit(target, spans.kept);
    if (!plan.ok())
        return refuse(io, plan.subject, plan.key, plan.detail);
    return runAndReport(io, plan.info);
}

// Seconds as typed (a plain decimal number, 0 or more) in whole milliseconds; nothing otherwise.
std::optional<int64_t> fadeMsOf(const std::string& text) {
    const std::optional<double> seconds = plainDecimalOf(text, DecimalSign::Refused);
    // The limit keeps the product below at 1e12 at most, well inside 64 bits, so the rounding
    // cannot overflow.
    if (!seconds || *seconds > 1e9)
        return std::nullopt;
    // Rounds to the nearest millisecond: 2.5 gives 2500, while 0.0004 gives 0, the same as no
    // fade.
    return std::llround(*seconds * 1000);
}

} // namespace

int cutCommand(const std::vector<std::string>& words, CliIo& io) {
    // The first list names options that take a value, the second bare switches, for which the code
    // below asks just whether they are present.
    CliArgs args =
        parseArgs(words, {"start", "end", "keep", "remove", "out", "id3v2", "fade-in", "fade-out"}, {"reencode", "samples"});
    // Help is answered before args.error is looked at, so --help works even beside words that are
    // wrong.
    if (args.help) {
        io.out << kCutHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "cut", args.error);
    if (args.positional.size() != 1)
        return usageError(io, "cut", "give exactly one FILE");
    if (std::string problem = spanWayProblem(args.options); !problem.empty())
        return usageError(io, "cut", problem);
    if (!args.options.count("out"))
        return usageError(io, "cut", "--out is missing");
    // Past this check fades and span lists cannot meet, so cutSpans needs no handling of fades.
    if ((args.options.count("keep") || args.options.count("remove")) &&
        (args.options.count("fade-in") || args.options.count("fade-out")))
        return usageError(io, "cut", "--fade-in and --fade-out go with --start/--end only");
    const bool spans = args.options.count("keep") || args.options.count("remove");
    // On a plain --start/--end cut the switch would change nothing, so it is refused rather than
    // silently ignored.
    if (args.options.count("reencode") && !spans && !args.options.count("fade-in") && !args.options.count("fade-out"))
        return usageError(io, "cut", "--reencode goes with --fade-in, --fade-out, --keep or --remove");
    // Sample numbers are read in cutSpans alone; --start and --end go through the time code
    // parser.
    if (args.options.count("samples") && !spans)
        return usageError(io, "cut", "--samples goes with --keep or --remove");
    std::string id3v2Problem;
    // A negative result marks a bad value, with the reason in id3v2Problem.
    const int32_t id3v2 = id3v2Option(args.options, id3v2Problem);
    if (id3v2 < 0)
        return usageError(io, "cut", id3v2Problem);
    CutFades fades;
    // Each option name is paired with the field it fills. An option not given leaves its field as
    // CutFades sets it up, which is what fades.any() looks at later.
    for (const auto& [name, ms] : {std::pair{"fade-in", &fades.inMs}, std::pair{"fade-out", &fades.outMs}}) {
        const auto it = args.options.find(name);
        if (it == args.options.end())
            continue;
        const std::optional<int64_t> parsed = fadeMsOf(it->second);
        if (!parsed)
            return usageError(io, "cut", std::string("--") + name + " takes seconds, a number of 0 or more");
        *ms = *parsed;
    }
    resetModel();
    AddOutcome added;
    if (!addForCli(io, args.positional[0], added))
        return kExitRefused;
    // The codec matters here just for fades, so a cut without them skips this examination.
    // Lossless audio and MP3 pass without --reencode; other lossy audio needs both the switch and
    // an encoder for its codec.
    if (fades.any()) {
        const GainSource source = examineGainSource(args.positional[0]);
        const bool otherLossy = source.kind == GainSource::Kind::OtherLossy;
        if (source.error || (otherLossy && !args.options.count("reencode")))
            return refuse(io, args.positional[0], clikey::fadeNeedsReencode, source.codec);
        if (otherLossy && source.encoder.empty())
            return refuse(io, args.positional[0], clikey::gainNoEncoder, source.codec);
    }
    CutRequest request;
    request.folder = args.options["out"];
    request.parseTime = parseLongTimeCodeToMs; // the times probe prints, however many hour digits
    request.durationMs = added.durationMs;
    request.fileName = added.fileName;
    request.extension = added.extension;
    request.id3v2Version = id3v2;
    request.fades = fades;
    // Set for span lists, where cutSpans hands it to spliceRefusal. For a faded cut the switch has
    // already served as the permission checked above.
    request.encodeLossyAgain = spans && args.options.count("reencode");
    int status = kExitOk;
    if (spans) {
        // spanWayProblem let just one way through, so without --keep it must be --remove.
        const bool keep = args.options.count("keep") > 0;
        status = cutSpans(io, args.positional[0], added, request, keep ? SpanUse::Keep : SpanUse::Remove,
                          args.options[keep ? "keep" : "remove"], args.options.count("samples") > 0);
        resetModel();
        return status;
    }
    // The texts go in as typed and are read through request.parseTime, so a bad time comes back as
    // a problem of the plan, not as a usage error here.
    request.startText = args.options["start"];
    request.endText = args.options["end"];
    const RunPlan plan = planCut(request);
    // For bad times the file length is shown in place of the plan's own detail, as it is the limit
    // the times have to keep to.
    if (!plan.ok())
        return refuse(io, plan.subject, plan.key,
                      plan.key == key::badCutTimes ? "file length " + timeToString(added.duration) : plan.detail);
    status = runAndReport(io, plan.info);
    resetModel();
    return status;
}
