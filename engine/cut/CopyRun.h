// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copying pipeline: each input's packets copied as they are into the one output (a join by
// copy, a file copied whole), and the steps a cut of whole packets shares with it.

#include "engine/cut/RunState.h"

RunStep copyInput(RunState& run, int i);

// A new output with the copier's streams for the first input, and its header.
StepError startCopiedOutput(RunState& run, InputState& first);
// The packets of span copied, until the input's end or the span's.
InputResult copyPackets(RunState& run, int i, InputState& input, const CopySpan& span);
// The packets holding a cut's marked samples, in the copied stream's time: from the one holding
// the start mark's sample to the one holding the end mark's last sample, with lead and tail
// packets more before and after.
CopySpan markedPackets(const RunState& run, int i, const InputState& input, int lead, int tail);
