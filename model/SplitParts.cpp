// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SplitParts.h"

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

OutputPath outputPathForPart(const std::string& folder, const std::string& fileName, const std::string& extension,
                             const TickedPart& part) {
    if (cleanFileName(part.part.title).empty())
        return cutOutputPath(folder, fileName, extension, part.part.startMs, part.part.endMs);
    return partOutputPath(folder, part.number, int(std::to_string(part.count).size()), part.part.title, extension);
}
