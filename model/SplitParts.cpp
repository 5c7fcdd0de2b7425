// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SplitParts.h"

// Picks the ticked parts out of a plan and numbers them without gaps for their track labels: with
// the first and third of three ticked, index 2 becomes number 2 of 2.
std::vector<TickedPart> tickedParts(const SplitPlan& plan) {
    std::vector<TickedPart> out;
    const int count = plan.tickedCount();
    for (int i = 0; i < plan.partCount(); ++i) {
        SplitPart part = plan.part(i);
        if (part.ticked)
            out.push_back({i, int(out.size()) + 1, count, std::move(part)});
    }
    return out;
}

PartLabels labelsForPart(const SplitPlan& plan, const TickedPart& part) {
    return {part.number, part.count, part.part.title, part.part.performer, plan.albumTitle};
}
