// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT. Outside a run nothing of the command's output exists yet, so the process
// ends at once (a probe or an add may be stuck in a slow read). During a run the signal only
// raises a flag: the run is cancelled, its temporary file removed, and then the process ends.

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT.
void catchStopSignals();

// True once a stop signal came.
bool stopSignalled();

// While one lives, a stop signal is left to the running conversion.
class RunInProgress {
public:
    RunInProgress();
    ~RunInProgress();
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;
};
