// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fades on a cut: how long the fade-in at its start and the fade-out at its end last, in whole
// milliseconds (0: none). They are laid on the cut's own samples, so they are turned into
// samples at the rate of the file being cut.

#include <cstdint>

struct CutFades {
    int64_t inMs = 0;
    int64_t outMs = 0;

    bool any() const { return inMs > 0 || outMs > 0; }
    static int64_t samples(int64_t ms, int rate) { return (ms * rate + 500) / 1000; }
    int64_t inSamples(int rate) const { return samples(inMs, rate); }
    int64_t outSamples(int rate) const { return samples(outMs, rate); }
};
