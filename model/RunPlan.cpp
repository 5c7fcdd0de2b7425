// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RunPlan.h"

#include "engine/ConversionContext.h"
#include "model/CommonAction.h"
#include "model/ConvertChecks.h"
#include "model/MessageKeys.h"
#include "model/NodeSetting.h"
#include "model/OutputFolder.h"
#include "model/OutputName.h"

namespace {

RunPlan refused(std::string key, std::string subject = {}, std::string detail = {}) {
    RunPlan plan;
    plan.key = std::move(key);
    plan.subject = std::move(subject);
    plan.detail = std::move(detail);
    return plan;
}

RunPlan refusedFolder(const std::string& folder) {
    if (std::string problem = folderProblem(folder); !problem.empty())
        return refused(problem, folder);
    return {};
}

RunPlan ready(const OutputPath& output, const std::string& folder, int32_t isCutter, int32_t id3v2) {
    if (!output.ok())
        return refused(output.key, folder, output.detail);
    RunPlan plan;
    plan.info.setIsCutter(isCutter);
    plan.info.setFullPath(output.path);
    plan.info.setId3v2Version(id3v2);
    return plan;
}

bool titledPart(const CutRequest& request) {
    return request.part.number > 0 && !cleanFileName(request.part.title).empty();
}

OutputPath cutOutputName(const std::string& folder, const CutRequest& request, int32_t startMs, int32_t endMs) {
    const PartLabels& part = request.part;
    if (titledPart(request))
        return partOutputPath(folder, part.number, int(std::to_string(part.count).size()), part.title, request.extension);
    return cutOutputPath(folder, request.fileName, request.extension, startMs, endMs);
}

} // namespace

RunPlan planCut(const CutRequest& request) {
    const CutTimesCheck times = checkCutTimes(request.startText, request.endText, request.durationMs,
                                              request.parseTime);
    if (!times.ok)
        return refused(times.key);
    const std::string folder = trimFolder(request.folder);
    if (RunPlan plan = refusedFolder(folder); !plan.ok())
        return plan;
    RunPlan plan = ready(cutOutputName(folder, request, times.startMs, times.endMs), folder, 1, request.id3v2Version);
    // An end at the length shown (whole milliseconds) means the recording's last sample.
    const bool toEnd = static_cast<float>(times.endMs) >= request.durationMs;
    plan.info.setSpan(MarkTime::fromMs(times.startMs), toEnd ? MarkTime::end() : MarkTime::fromMs(times.endMs));
    plan.info.setPart(request.part);
    if (!titledPart(request))
        plan.info.setSpanName({folder, request.fileName, request.extension});
    return plan;
}

RunPlan planJoin(const JoinRequest& request) {
    if (std::string key = checkJoinCount(); !key.empty())
        return refused(key);
    if (RunPlan plan = checkFileCount(size_t(CommonAction::getSeleteCount())); !plan.ok())
        return plan;
    const std::string folder = trimFolder(request.folder);
    if (RunPlan plan = refusedFolder(folder); !plan.ok())
        return plan;
    return ready(joinOutputPath(folder), folder, 0, request.id3v2Version);
}

RunPlan checkFileCount(size_t count) {
    if (count <= size_t(kMaxInputs))
        return {};
    return refused(key::tooManyFiles, {}, "at most " + std::to_string(kMaxInputs) + ", " + std::to_string(count) + " given");
}

void resetModel() {
    CommonAction::cutArray().clear();
    CommonAction::joinArray().clear();
    CommonAction::selectCutArray();
    currentSetting() = NodeSetting();
}
