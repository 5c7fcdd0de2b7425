// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PartSeries.h"

#include <memory>
#include <vector>

#include "model/SplitParts.h"
#include "model/TimeCode.h"

PartSeries partSeries(const SplitPlan& plan, const SplitSource& source, const std::string& folder,
                      int32_t id3v2Version)
{
    // The series outlives the plan it came from (the user may edit the plan meanwhile): each
    // request is settled now and only planned later.
    auto requests = std::make_shared<std::vector<CutRequest>>();
    for (const TickedPart& part : tickedParts(plan)) {
        CutRequest request;
        request.folder = folder;
        request.startText = msToTimeCode(part.part.startMs);
        request.endText = msToTimeCode(part.part.endMs);
        request.parseTime = parseLongTimeCodeToMs;
        request.durationMs = source.durationMs;
        request.fileName = source.fileName;
        request.extension = source.extension;
        request.id3v2Version = id3v2Version;
        request.part = labelsForPart(plan, part);
        requests->push_back(std::move(request));
    }
    PartSeries series;
    series.count = int(requests->size());
    series.plan = [requests](int index) {
        if (index < 0 || index >= int(requests->size())) {
            RunPlan refused;
            refused.key = "internal: no such part";
            return refused;
        }
        return planCut((*requests)[size_t(index)]);
    };
    return series;
}
