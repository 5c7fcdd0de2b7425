// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ticked parts of a split as a series of cuts that a front end runs one after another.
// Each part is planned only when its turn comes, so a name an earlier part of the series took
// is numbered like any taken name.

#include <cstdint>
#include <functional>
#include <string>

#include "model/RunPlan.h"
#include "model/SplitPlan.h"

struct SplitSource {          // the loaded file as its add measured and named it
    float durationMs = 0;
    std::string fileName;
    std::string extension;
};

struct PartSeries {
    int count = 0;                            // ticked parts to write
    std::function<RunPlan(int index)> plan;   // plans part index (0..count-1) just before it runs
};

// The ticked parts of the plan, each planned by planCut with its number n/N and labels.
PartSeries partSeries(const SplitPlan& plan, const SplitSource& source, const std::string& folder,
                      int32_t id3v2Version = 0);
