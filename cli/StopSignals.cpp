// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/CliSteps.h"
#include "cli/CliTexts.h"

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> runGoing{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Made before any signal can come: the handler may only write it.
char stopMessage[256];

extern "C" void onStopSignal(int) {
    stopRequested = true;
    if (runGoing)
        return;
    ssize_t ignored = write(STDERR_FILENO, stopMessage, std::strlen(stopMessage));
    (void)ignored;
    _exit(kExitFailed);
}

} // namespace

void catchStopSignals() {
    std::string text = "\nsplicer-cli: " + cliText(clikey::cancelled) + "\n";
    std::strncpy(stopMessage, text.c_str(), sizeof stopMessage - 1);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end a run as surely as Ctrl-C does.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
}

bool stopSignalled() { return stopRequested; }

RunInProgress::RunInProgress() { runGoing = true; }
RunInProgress::~RunInProgress() { runGoing = false; }
