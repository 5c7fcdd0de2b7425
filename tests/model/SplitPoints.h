// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Split points in the tests written as the user types and sees them: whole milliseconds.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/SplitPlan.h"

inline std::vector<MarkTime> msMarks(std::initializer_list<int64_t> ms) {
    std::vector<MarkTime> marks;
    for (int64_t m : ms)
        marks.push_back(MarkTime::fromMs(m));
    return marks;
}

// Each point's whole millisecond, as the list shows it.
inline std::vector<int64_t> shownPoints(const SplitPlan& plan) {
    std::vector<int64_t> ms;
    for (MarkTime point : plan.points())
        ms.push_back(point.wholeMs(plan.durationMs()));
    return ms;
}
