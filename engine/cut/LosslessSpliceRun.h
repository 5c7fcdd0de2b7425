// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lossless audio written into one file without lossy encoding, exactly: the kept spans of one
// input laid end to end (a cut that keeps or removes several spans), or every input of a join
// whole, one after another. All of it goes through one LosslessRecut (the source's own codec and
// sample format), so each sample is the source's and the seams have no gap or repeat. A run is
// reported done only when the written file plays every sample its spans hold.

#include "engine/cut/RunState.h"

// Whether the run is such a splice (the context's kept spans or its lossless join).
bool isLosslessSplice(const ConversionContext& ctx);

RunStep spliceInput(RunState& run, int i);

// Reads input i through recut, its windows set, to their end (the decoder drained), reporting
// progress; the single exact cut of lossless audio reads the same way.
InputResult recutInput(RunState& run, int i, InputState& input, LosslessRecut& recut);
