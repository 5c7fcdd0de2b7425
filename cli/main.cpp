// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli: the command line front end. Ctrl-C, SIGTERM, SIGHUP or SIGQUIT ends any command with status 1;
// a running conversion is cancelled first and leaves no file.

#include <iostream>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include "cli/Commands.h"
#include "cli/StopSignals.h"

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR); // keep FFmpeg's stream descriptions out of the progress display
    catchStopSignals();
    std::vector<std::string> words(argv + 1, argv + argc);
    CliIo io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, stopSignalled};
    return runCli(words, io);
}
