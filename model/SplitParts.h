// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a plan that are written: the ticked ones, numbered 1..N among themselves, each
// a single cut (planCut) with its own name and track labels.

#include <string>
#include <vector>

#include "engine/PartLabels.h"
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
