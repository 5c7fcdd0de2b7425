// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a plan that are written: the ticked ones, numbered 1..N among themselves, each
// a single cut with its own name and track labels.

#include <string>
#include <vector>

#include "engine/PartLabels.h"
#include "model/OutputName.h"
#include "model/SplitPlan.h"

struct TickedPart {
    int index = 0;  // in the plan
    int number = 0; // 1..count
    int count = 0;
    SplitPart part;
};

std::vector<TickedPart> tickedParts(const SplitPlan& plan);

// Track number of count, title and performer, and the plan's album title.
PartLabels labelsForPart(const SplitPlan& plan, const TickedPart& part);

// Chosen just before the part is written, so a name an earlier part took gets numbered:
// "NN - TITLE.EXT" for a titled part, "NAME(START-END).EXT" as a single cut for another.
OutputPath outputPathForPart(const std::string& folder, const std::string& fileName, const std::string& extension,
                             const TickedPart& part);
