// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One recording divided at split points into consecutive parts. Points are marks
// (engine/MarkTime): whole milliseconds as typed or placed on the strip, whole CD frames from a
// cue sheet. Each becomes one sample by the one rule, so a part's end and the next part's
// start are the same sample, and the last part ends at the end mark, the recording's last
// sample: the parts laid end to end are the recording. Points lie strictly inside the file's
// length as shown (whole milliseconds) and in order; each part keeps a title, a performer and
// a tick (unticked parts are not written). A plan is only a proposal: every way of placing
// points gives one the user can still edit before anything is written.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MarkTime.h"

// More parts than any recording is split into (a part every minute of a week), few enough that
// a plan, its list, its marks and the undo steps that keep copies of it stay small. Every way
// of placing points is refused beyond it before it builds anything.
inline constexpr int kMostSplitParts = 10000;

struct SplitPart {
    MarkTime start;
    MarkTime end; // MarkTime::end() for the last part
    // As shown and typed: each mark's whole millisecond, the end mark as the file's length.
    int32_t startMs = 0;
    int32_t endMs = 0;
    std::string title;
    std::string performer;
    bool ticked = true;
    int32_t lengthMs() const { return endMs - startMs; }
};

class SplitPlan {
public:
    explicit SplitPlan(int32_t durationMs = 0) : durationMs_(durationMs), labels_(1) {}

    int32_t durationMs() const { return durationMs_; }
    const std::vector<MarkTime>& points() const { return points_; }
    int partCount() const { return int(points_.size()) + 1; }
    SplitPart part(int index) const;
    std::vector<SplitPart> parts() const;
    // Whether a point may lie at the mark: after the start and before the length shown.
    bool inside(MarkTime at) const;

    // Divides the part the mark falls in; the new second half is untitled and ticked like the
    // first. The point's index, or -1 when the mark is not inside the file, is already a point,
    // or the plan holds kMostSplitParts parts.
    int addPoint(MarkTime at);
    // Joins the two parts around the point; the joined part keeps the first one's labels.
    bool removePoint(int index);
    // Moves a point strictly between its neighbours; false (unchanged) otherwise.
    bool movePoint(int index, MarkTime at);
    void setTitle(int part, std::string title);
    void setPerformer(int part, std::string performer);
    void setTicked(int part, bool ticked);
    int tickedCount() const;
    // Leaves the stretch from start to end (MarkTime::end() for the file's end) out of what is
    // written: points at both marks where they lie inside the file, and every part between them
    // unticked. False, the plan unchanged, when that would untick nothing, leave nothing ticked,
    // or need more than kMostSplitParts parts.
    bool leaveOut(MarkTime start, MarkTime end);

    // The whole recording's title and performer (a cue sheet's), for the sheet written back.
    std::string albumTitle;
    std::string albumPerformer;

private:
    struct Labels {
        std::string title;
        std::string performer;
        bool ticked = true;
    };
    int32_t durationMs_;
    std::vector<MarkTime> points_;
    std::vector<Labels> labels_; // one per part
};

// A plan, or the key of why none can be made (with a detail for the user).
struct PlanOutcome {
    SplitPlan plan;
    std::string key;
    std::string detail;
    bool ok() const { return key.empty(); }
};

// The most parts a file of durationMs holds when none is shorter than shortestPartMs (one
// frame of its codec; 1 ms for PCM), and kMostSplitParts at most.
int mostSplitParts(int32_t durationMs, int32_t shortestPartMs);

// count parts of equal length (to the millisecond); refused below 2 or above mostSplitParts.
PlanOutcome splitIntoParts(int32_t durationMs, int64_t count, int32_t shortestPartMs = 1);
// A point every everyMs; the last part holds what is left. Refused when everyMs <= 0, not
// shorter than the file, or when it makes more than mostSplitParts parts.
PlanOutcome splitEvery(int32_t durationMs, int32_t everyMs, int32_t shortestPartMs = 1);
// Points at the given marks, which must rise strictly, lie inside the file and be fewer than
// kMostSplitParts.
PlanOutcome splitAt(int32_t durationMs, const std::vector<MarkTime>& times);
// The refusal of a plan of `parts` parts, more than `most`, with what the limit is.
PlanOutcome tooManyParts(int64_t parts, int most, const std::string& why);

// Before writing: some part is ticked and every ticked part lasts at least minPartMs.
// Empty when fine, else the key (detail names the part).
std::string checkPlanForWriting(const SplitPlan& plan, int32_t minPartMs, std::string& detail);
