// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CutCheck.h"

#include <cstdlib>
#include "engine/InputState.h"
#include "engine/PlayedLength.h"

bool cutPlaysSamples(const std::string& path, int64_t samples, int rate) {
    if (rate <= 0)
        return false;
    InputState opened;
    if (openInputFile(opened, path))
        return false;
    const int64_t played = playedLength(opened.inputFormat.get());
    if (played == AV_NOPTS_VALUE)
        return false;
    // The container states microseconds; half a sample either way is the same sample count.
    const int64_t expected = av_rescale(samples, AV_TIME_BASE, rate);
    return std::llabs(played - expected) * 2 * rate <= AV_TIME_BASE;
}
