// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cut of whole packets: the packets holding the marked samples copied, the written file
// measured against the source, and the note saying how far its ends lie from the marks. A cut
// that misses asked audio at an end the source has audio beyond is made again with one more
// packet there: no asked sample may be lost to the rounding.

#include <string>
#include "engine/cut/RunState.h"

// refusal: why an exact cut of the span was refused by its check, empty if it was not tried or
// could not be laid out.
RunStep cutWholePackets(RunState& run, int i, const std::string& refusal);
