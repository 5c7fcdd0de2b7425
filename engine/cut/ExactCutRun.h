// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact cut of one input's span, by the method its codec and container allow (CutMethod).
// An exact cut is reported only once the written file is seen to hold the span (CutCheck);
// otherwise, or where the span cannot be laid out exactly, the cut is left to whole packets.

#include <string>
#include "engine/cut/RunState.h"

struct ExactCut {
    bool done = false;   // the input is converted or failed, or the run ended
    RunStep step = RunStep::Next;
    std::string refusal; // not done: why the check refused the exact file, if it was made

    static ExactCut finished(RunStep step) { return {true, step, {}}; }
    static ExactCut byPackets(std::string why = {}) { return {false, RunStep::Next, std::move(why)}; }
};

// An exact cut of the run's fades or gain (ConversionContext) lays them, or fails the run with
// levelNeedsEncoding: no cut is written without them.
ExactCut cutExactly(RunState& run, int i);
StepError levelNeedsEncoding();
