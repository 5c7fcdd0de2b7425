// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "cli/CliSteps.h"
#include "cli/Commands.h"
#include "model/SplicerVersion.h"

namespace {

// Finds the command in the first word and hands the remaining words to its function, whose return
// value becomes the exit status. The record end is settled before that, since it holds for the
// commands alike and travels to them in CliIo.
const char* kHelp =
    "Usage: splicer-cli COMMAND ... [-0]\n"
    "Cuts and joins audio files.\n"
    "  splicer-cli probe FILE...\n"
    "  splicer-cli cut FILE --start HH:MM:SS.mmm --end HH:MM:SS.mmm --out DIR [--id3v2 3|4]\n"
    "  splicer-cli join FILE FILE... --out DIR [--bitrate KBPS] [--rate HZ] [--channels N] [--id3v2 3|4]\n"
    "  splicer-cli split FILE (--parts N | --every T | --at T,T,... | --silence | --cue SHEET) --out DIR\n"
    "  splicer-cli peaks FILE [--width N | --pixels-per-second N] [-o OUT.json|OUT.dat]\n"
    "  splicer-cli loudness FILE... [--json] [--dual-mono] [--write-tags [--album]]\n"
    "  splicer-cli gain FILE --db DB --out DIR [--no-clip]\n"
    "  splicer-cli --version\n"
    "  -0, --null  end each printed path (each line of probe) with a NUL byte, not a newline,\n"
    "              for names that hold a newline (as find -print0 and xargs -0 do)\n"
    "Run 'splicer-cli COMMAND --help' for the details of a command.\n"
    "Exit status: 0 success, 1 the conversion failed or was cancelled, 2 usage error or refused input,\n"
    "3 written, shorter than asked (a cut or part that plays less than its span).\n";

// Takes -0 / --null out of the words, wherever they stand before a "--".
std::vector<std::string> takeNullOption(std::vector<std::string> words, CliIo& io) {
    // Words from "--" on are operands, so a file named -0 can still be given there.
    const auto optionsEnd = std::find(words.begin(), words.end(), "--");
    // remove_if only moves the kept words forward and returns their new end; the erase below
    // closes the gap up to "--". From "peaks -0 -- -0" the first -0 goes and the second stays.
    const auto kept = std::remove_if(words.begin(), optionsEnd, [](const std::string& w) { return w == "-0" || w == "--null"; });
    if (kept != optionsEnd)
        io.recordEnd = '\0';
    words.erase(kept, optionsEnd);
    return words;
}

} // namespace

int runCli(const std::vector<std::string>& given, CliIo& io) {
    // Must come before the command is looked up: in "-0 probe a.wav" the command is the first word
    // only once -0 is gone.
    const std::vector<std::string> words = takeNullOption(given, io);
    // Also reached when -0 was the only word given.
    if (words.empty())
        return usageError(io, "", "no command given");
    const std::string& command = words[0];
    // The check above guarantees a first word, so begin() + 1 is valid; with a command alone, rest
    // is empty.
    std::vector<std::string> rest(words.begin() + 1, words.end());
    // Only the first word is tested, so "probe --help" goes on to the probe command, which has its
    // own help.
    if (command == "--help" || command == "-h" || command == "help") {
        io.out << kHelp;
        return kExitOk;
    }
    if (command == "--version") {
        io.out << "splicer-cli " << kSplicerVersion << "\n";
        return kExitOk;
    }
    if (command == "probe")
        return probeCommand(rest, io);
    if (command == "cut")
        return cutCommand(rest, io);
    if (command == "join")
        return joinCommand(rest, io);
    if (command == "split")
        return splitCommand(rest, io);
    if (command == "peaks")
        return peaksCommand(rest, io);
    if (command == "loudness")
        return loudnessCommand(rest, io);
    if (command == "gain")
        return gainCommand(rest, io);
    return usageError(io, "", "unknown command '" + command + "'");
}
