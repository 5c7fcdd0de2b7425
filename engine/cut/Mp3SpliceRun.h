// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MP3 written into one file without being encoded again where it can stay a copy: the kept spans
// of one file laid end to end, or every file of a join whole, one after another, exact to the
// sample. Frames stay byte copies where the frame grid allows; around each seam, and for a piece
// off the grid, frames are encoded again from the exact samples (Mp3SplicePlan, Mp3SeamFrames).
// The written file is decoded once and held to the pieces' samples before the run is done; its
// note says how much was copied and which stretches were encoded again.

#include "engine/cut/RunState.h"

// Whether the splice of the run writes MP3 (its inputs are then MP3 too).
bool isMp3Splice(const ConversionContext& ctx);

// The whole splice, at the first input; the run ends with it.
RunStep spliceMp3(RunState& run, int i);
