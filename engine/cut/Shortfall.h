// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cut that was written but plays less than its span: damage inside it that the decoder cannot
// play, or a source that ends before the span does. The front ends report it as "written, shorter
// than asked", never as plain success, and name the file for the span it really holds.

#include <cstdint>
#include <vector>

struct MissingAudio {
    int64_t atMs = -1; // where in the source the audio is missing; -1 somewhere inside, unknown where
    int64_t ms = 0;    // how much, rounded up
};

struct Shortfall {
    std::vector<MissingAudio> missing; // empty: the cut plays its whole span
    int64_t fromMs = 0;                // the span the written file holds, in the source's whole
    int64_t toMs = 0;                  // milliseconds (its name states these)

    bool isShort() const { return !missing.empty(); }
};
