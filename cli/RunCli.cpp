#include "CliSteps.h"
#include "Commands.h"

namespace {

const char* kHelp =
    "Usage: splicer-cli COMMAND ...\n"
    "Cuts and joins audio files.\n"
    "  splicer-cli probe FILE...\n"
    "  splicer-cli cut FILE --start HH:MM:SS.mmm --end HH:MM:SS.mmm --out DIR [--id3v2 3|4]\n"
    "  splicer-cli join FILE FILE... --out DIR [--bitrate KBPS] [--rate HZ] [--channels N] [--id3v2 3|4]\n"
    "  splicer-cli peaks FILE [--width N | --pixels-per-second N] [-o OUT.json|OUT.dat]\n"
    "Run 'splicer-cli COMMAND --help' for the details of a command.\n"
    "Exit status: 0 success, 1 the conversion failed or was cancelled, 2 usage error or refused input.\n";

} // namespace

int runCli(const std::vector<std::string>& words, CliIo& io) {
    if (words.empty())
        return usageError(io, "", "no command given");
    const std::string& command = words[0];
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "--help" || command == "-h" || command == "help") {
        io.out << kHelp;
        return kExitOk;
    }
    if (command == "probe")
        return probeCommand(rest, io);
    if (command == "cut")
        return cutCommand(rest, io);
    if (command == "join")
        return joinCommand(rest, io);
    if (command == "peaks")
        return peaksCommand(rest, io);
    return usageError(io, "", "unknown command '" + command + "'");
}
