// splicer-cli: the command line front end. Ctrl-C (or SIGTERM) asks the running conversion to
// stop; the process then waits for the worker and exits with status 1.

#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include "Commands.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStopSignal(int) { stopRequested = true; }

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR); // keep FFmpeg's stream descriptions out of the progress display
    catchStopSignals();
    std::vector<std::string> words(argv + 1, argv + argc);
    CliIo io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, [] { return stopRequested.load(); }};
    return runCli(words, io);
}
