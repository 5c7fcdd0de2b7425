// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ruler above the strip: how far apart its labelled ticks stand at a given zoom and how
// their times are written, from hours down to milliseconds. Ticks fall on whole multiples of
// the step, counted in milliseconds so no label drifts.

#include <cstdint>
#include <string>
#include <vector>

struct RulerScale {
    int64_t stepMs = 0;   // between labelled ticks
    int64_t minorMs = 0;  // between the small ticks in between
    int decimals = 0;     // digits after the seconds: 0, 1, 2 or 3
    bool hours = false;   // labels carry an hour field (files of an hour or more)
};

// The finest step whose labels stand at least `minSpacingPx` apart at `secondsPerPixel`.
RulerScale chooseRulerScale(double secondsPerPixel, double minSpacingPx, double totalSeconds);

// "1:05", "1:02:03", "0:07.5", "0:07.25", "0:07.250": minutes (and hours when the scale has
// them), seconds, and the step's decimals.
std::string rulerLabel(int64_t ms, const RulerScale& scale);

// The labelled ticks (milliseconds) from `fromSeconds` to `toSeconds`, both ends included.
std::vector<int64_t> rulerTicks(double fromSeconds, double toSeconds, int64_t stepMs);
