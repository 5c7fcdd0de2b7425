// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PartSeries.h"

#include <memory>
#include <vector>

#include "model/SplitParts.h"

namespace {

struct PartCut {
    CutTarget target;
    MarkTime start;
    MarkTime end;
};

} // namespace

PartSeries partSeries(const SplitPlan& plan, const SplitSource& source, const std::string& folder,
                      int32_t id3v2Version)
{
    // The series outlives the plan it came from (the user may edit the plan meanwhile): each
    // part's marks and labels are settled now and only planned later. The marks go to the
    // cut as they are: the last part ends at the end mark, a cue track at its frame.
    auto cuts = std::make_shared<std::vector<PartCut>>();
    for (const TickedPart& part : tickedParts(plan)) {
        PartCut cut{{}, part.part.start, part.part.end};
        cut.target.folder = folder;
        cut.target.durationMs = source.durationMs;
        cut.target.fileName = source.fileName;
        cut.target.extension = source.extension;
        cut.target.id3v2Version = id3v2Version;
        cut.target.part = labelsForPart(plan, part);
        cuts->push_back(std::move(cut));
    }
    PartSeries series;
    series.count = int(cuts->size());
    series.plan = [cuts](int index) {
        if (index < 0 || index >= int(cuts->size())) {
            RunPlan refused;
            refused.key = "internal: no such part";
            return refused;
        }
        const PartCut& cut = (*cuts)[size_t(index)];
        return planCut(cut.target, cut.start, cut.end);
    };
    return series;
}
