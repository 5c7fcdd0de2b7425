// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/Commands.h"
#include "engine/ConversionContext.h"
#include "model/TimeCode.h"

namespace {

// Reports the length and audio parameters of each file that can be used. probeCommand puts one
// file at a time into the shared model through addForCli, and printFile reads the parameters back
// from the conversion context.
const char* kProbeHelp =
    "Usage: splicer-cli probe FILE...\n"
    "Shows the length and audio parameters of each FILE, or why it cannot be used.\n"
    "Exit status: 0 every file can be used, 2 one or more cannot.\n";

// The first flag set decides the name, in the order AAC, MP2, PCM, FLAC. With none set the note is
// empty and the line ends after the bit rate.
std::string mislabelNote(const ConversionContext* ctx) {
    const char* held = ctx->mp3HoldsAac ? "AAC" : ctx->mp3HoldsMp2 ? "MP2" : ctx->mp3HoldsPcm ? "PCM" :
                       ctx->mp3HoldsFlac ? "FLAC" : nullptr;
    return held ? std::string(", named .mp3 but holds ") + held + " (a cut re-encodes it to MP3)" : "";
}

void printFile(CliIo& io, const std::string& path, const AddOutcome& outcome) {
    // Describes the file added last, so this must run after a successful add and before the next
    // resetModel().
    const ConversionContext* ctx = conversionContext();
    io.out << path << ": " << timeToString(outcome.duration) << ", " << ctx->audioSampleRate << " Hz, "
           << ctx->audioChannels << (ctx->audioChannels == 1 ? " channel, " : " channels, ") << ctx->audioBitRate
           << " bit/s" << mislabelNote(ctx) << io.recordEnd;
}

} // namespace

int probeCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args = parseArgs(words, {});
    if (args.help) {
        io.out << kProbeHelp;
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "probe", args.error);
    if (args.positional.empty())
        return usageError(io, "probe", "no file given");
    int status = kExitOk;
    for (const std::string& path : args.positional) {
        // Clears the previous file, so each one is judged alone.
        resetModel();
        AddOutcome outcome;
        // A refusal does not end the loop, and a later good file does not set the status back to
        // 0.
        if (addForCli(io, path, outcome))
            printFile(io, path, outcome);
        else
            status = kExitRefused;
    }
    resetModel();
    return status;
}
