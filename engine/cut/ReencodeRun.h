// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The re-encoding pipeline: each input decoded (a cut's span only, with a little before it for
// the decoder to settle), resampled and encoded into the one MP3 output.

#include "engine/cut/RunState.h"

RunStep reencodeInput(RunState& run, int i);
