// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/Commands.h"
#include "model/ConvertChecks.h"
#include "model/OutputFolder.h"
#include "model/OutputName.h"
#include "model/TimeCode.h"

namespace {

const char* kCutHelp =
    "Usage: splicer-cli cut FILE --start HH:MM:SS.mmm --end HH:MM:SS.mmm --out DIR [--id3v2 3|4]\n"
    "Writes the span from --start to --end of FILE into DIR as NAME(START-END).EXT,\n"
    "numbered NAME(START-END)_0.EXT, _1, ... when the name is taken.\n"
    "The audio is copied unchanged; a file named .mp3 that holds other audio is re-encoded to MP3.\n"
    "The cut keeps the file's tags, cover pictures and the chapters inside the span.\n"
    "  --id3v2 3|4     ID3v2 version of an MP3 output (default: the file's own; 2.4 when it has none)\n"
    "Exit status: 0 done (the last line of output is the new file), 1 the conversion failed or was\n"
    "cancelled, 2 usage error or refused input.\n";

} // namespace

int cutCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(words, {"start", "end", "out", "id3v2"});
    if (args.help) {
        io.out << kCutHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "cut", args.error);
    if (args.positional.size() != 1)
        return usageError(io, "cut", "give exactly one FILE");
    for (const char* name : {"start", "end", "out"})
        if (!args.options.count(name))
            return usageError(io, "cut", std::string("--") + name + " is missing");
    std::string id3v2Problem;
    const int32_t id3v2 = id3v2Option(args.options, id3v2Problem);
    if (id3v2 < 0)
        return usageError(io, "cut", id3v2Problem);
    resetModel();
    const std::string& path = args.positional[0];
    const std::string& start = args.options["start"];
    const std::string& end = args.options["end"];
    std::string folder = trimFolder(args.options["out"]);

    AddOutcome added;
    if (!addForCli(io, path, added))
        return kExitRefused;
    // The times probe prints, however many hour digits they have.
    CutTimesCheck times = checkCutTimes(start, end, added.durationMs, parseLongTimeCodeToMs);
    if (!times.ok)
        return refuse(io, "", times.key, "file length " + timeToString(added.duration));
    if (std::string problem = folderProblem(folder); !problem.empty())
        return refuse(io, folder, problem);

    OutputPath output = cutOutputPath(folder, added.fileName, added.extension, times.startMs, times.endMs);
    if (!output.ok())
        return refuse(io, folder, output.key, output.detail);

    ConverterInfo info;
    info.setIsCutter(1);
    info.setFullPath(output.path);
    info.setId3v2Version(id3v2);
    setCutTimes(times.startMs, times.endMs);
    int status = runAndReport(io, info);
    resetModel();
    return status;
}
