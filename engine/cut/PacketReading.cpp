// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/PacketReading.h"

// Sorts how reading ended: AVERROR_EOF counts as success, and a lack of audio is excused when none
// was expected or the run was cancelled.
StepError readProblem(int ret) {
    if (ret == AVERROR_EOF)
        return {};
    return stepFailure(ret, "cannot read the file");
}

StepError emptyResult(bool wroteAudio, bool audioExpected, bool cancelled) {
    if (wroteAudio || !audioExpected || cancelled)
        return {};
    return {AVERROR_INVALIDDATA, "no audio could be read in the chosen span"};
}
