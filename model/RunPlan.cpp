// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RunPlan.h"

#include "engine/ConversionContext.h"
#include "model/FileLists.h"
#include "model/ConvertChecks.h"
#include "model/MessageKeys.h"
#include "model/OutputSettings.h"
#include "model/OutputFolder.h"
#include "model/OutputName.h"

namespace {

// Turns a request into a RunPlan that is either refused, with a message key, or ready, with its
// RunRequest filled in. Each planner checks its own conditions first, then the trimmed folder, and
// only then picks a free output name, so the first problem met is the one reported. A typed cut is
// converted to marks and handed to the mark-based planCut. planJoin judges the shared FileLists,
// so the files must be added before it is called. The chosen name is only found free, not
// reserved.
RunPlan refused(std::string key, std::string subject = {}, std::string detail = {}) {
    RunPlan plan;
    plan.key = std::move(key);
    plan.subject = std::move(subject);
    plan.detail = std::move(detail);
    return plan;
}

// An ok result means only that the folder passed; its info is still blank, so callers go on to
// build the real plan.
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

// The title is judged after cleaning: "..." cleans to nothing, so such a part gets the name with
// times.
bool titledPart(const PartLabels& part) {
    return part.number > 0 && !cleanFileName(part.title).empty();
}

OutputPath cutOutputName(const std::string& folder, const CutTarget& target, int64_t startMs, int64_t endMs) {
    const PartLabels& part = target.part;
    // The width follows the count: part 7 of 120 is numbered "007", part 7 of 9 "07", as
    // partOutputPath pads to two digits at least.
    if (titledPart(part))
        return partOutputPath(folder, part.number, int(std::to_string(part.count).size()), part.title, target.extension);
    return cutOutputPath(folder, target.fileName, target.extension, int32_t(startMs), int32_t(endMs));
}

} // namespace

RunPlan planCut(const CutTarget& target, MarkTime start, MarkTime end) {
    const MarkTime length = MarkTime::fromMs(int64_t(target.durationMs));
    // The end mark is exempt from the length test because it stands for wherever the recording
    // ends; any other end may equal the length but not pass it.
    if (start < MarkTime() || start >= end || start >= length || (!end.isEnd() && end > length))
        return refused(key::badCutTimes);
    // The end mark is swapped for the length so that the fades meet a measurable span: from 1000
    // to 6000 ms, fades of 3000 and 2000 ms just fit, and one more millisecond is refused.
    const MarkTime spanEnd = end.isEnd() ? length : end;
    if (target.fades.inMs < 0 || target.fades.outMs < 0 ||
        MarkTime::fromMs(target.fades.inMs + target.fades.outMs).ticks() > spanEnd.ticks() - start.ticks())
        return refused(key::fadesLongerThanCut);
    const std::string folder = trimFolder(target.folder);
    if (RunPlan plan = refusedFolder(folder); !plan.ok())
        return plan;
    const int64_t lengthMs = int64_t(target.durationMs);
    RunPlan plan = ready(cutOutputName(folder, target, start.wholeMs(lengthMs), end.wholeMs(lengthMs)), folder, 1,
                         target.id3v2Version);
    // The run gets the marks themselves; the whole milliseconds above serve only the name.
    plan.info.setSpan(start, end);
    plan.info.setPart(target.part);
    plan.info.setFades(target.fades);
    // A titled part's name holds no times, so its span name stays empty and named() is false.
    if (!titledPart(target.part))
        plan.info.setSpanName({folder, target.fileName, target.extension});
    return plan;
}

RunPlan planCut(const CutRequest& request) {
    const CutTimesCheck times = checkCutTimes(request.startText, request.endText, request.durationMs,
                                              request.parseTime);
    if (!times.ok)
        return refused(times.key);
    // An end at the length shown (whole milliseconds) means the recording's last sample.
    const bool toEnd = static_cast<float>(times.endMs) >= request.durationMs;
    // The request goes on as its CutTarget base, and the marks are checked against the length
    // again there.
    return planCut(request, MarkTime::fromMs(times.startMs), toEnd ? MarkTime::end() : MarkTime::fromMs(times.endMs));
}

RunPlan planEdit(const CutTarget& target, const std::vector<MarkSpan>& kept) {
    if (kept.empty())
        return refused(key::badCutTimes);
    const std::string folder = trimFolder(target.folder);
    if (RunPlan plan = refusedFolder(folder); !plan.ok())
        return plan;
    RunPlan plan = ready(changedOutputPath(folder, target.fileName, "(edited)", target.extension), folder, 1,
                         target.id3v2Version);
    // Spans of 0-10 s and 20-30 s give an overall span of 0-30 s, so kept must be in ascending
    // order; that is not checked here.
    plan.info.setSpan(kept.front().start, kept.back().end);
    plan.info.setKeptSpans(kept);
    plan.info.setEncodeLossyAgain(target.encodeLossyAgain);
    return plan;
}

RunPlan planJoin(const JoinRequest& request) {
    if (std::string key = checkJoinCount(); !key.empty())
        return refused(key);
    if (RunPlan plan = checkFileCount(size_t(FileLists::count())); !plan.ok())
        return plan;
    const std::string folder = trimFolder(request.folder);
    if (RunPlan plan = refusedFolder(folder); !plan.ok())
        return plan;
    const bool lossless = !request.losslessExtension.empty();
    RunPlan plan = ready(joinOutputPath(folder, lossless ? request.losslessExtension : "mp3"), folder, 0,
                         request.id3v2Version);
    plan.info.setLosslessJoin(lossless);
    // Without a lossless extension the request's flag is dropped, so an MP3 join carries false.
    plan.info.setEncodeLossyAgain(lossless && request.encodeLossyAgain);
    plan.info.setLoudness(request.loudness);
    return plan;
}

// The limit itself is accepted; one file more is refused, with both numbers in the detail.
RunPlan checkFileCount(size_t count) {
    if (count <= size_t(kMaxInputs))
        return {};
    return refused(key::tooManyFiles, {}, "at most " + std::to_string(kMaxInputs) + ", " + std::to_string(count) + " given");
}

void resetModel() {
    FileLists::cutArray().clear();
    FileLists::joinArray().clear();
    FileLists::selectCutArray();
    // Assigning into the shared object keeps references to it valid; they then read the defaults.
    currentSetting() = OutputSettings();
}
