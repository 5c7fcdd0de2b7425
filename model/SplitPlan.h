// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One recording divided at split points into consecutive parts. Points are whole
// milliseconds, as a single cut's span is (the sample is the nearest one), strictly inside the
// file and in order; each part keeps a title, a performer and a tick (unticked parts are not
// written). A plan is only a proposal: every way of placing points gives one the user can
// still edit before anything is written.

#include <cstdint>
#include <string>
#include <vector>

struct SplitPart {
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
    const std::vector<int32_t>& points() const { return points_; }
    int partCount() const { return int(points_.size()) + 1; }
    SplitPart part(int index) const;
    std::vector<SplitPart> parts() const;

    // Divides the part the time falls in; the new second half is untitled and ticked like the
    // first. The point's index, or -1 when the time is not strictly inside the file or is
    // already a point.
    int addPoint(int32_t ms);
    // Joins the two parts around the point; the joined part keeps the first one's labels.
    bool removePoint(int index);
    // Moves a point strictly between its neighbours; false (unchanged) otherwise.
    bool movePoint(int index, int32_t ms);
    void setTitle(int part, std::string title);
    void setPerformer(int part, std::string performer);
    void setTicked(int part, bool ticked);
    int tickedCount() const;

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
    std::vector<int32_t> points_;
    std::vector<Labels> labels_; // one per part
};

// A plan, or the key of why none can be made (with a detail for the user).
struct PlanOutcome {
    SplitPlan plan;
    std::string key;
    std::string detail;
    bool ok() const { return key.empty(); }
};

// count parts of equal length (to the millisecond); refused below 2.
PlanOutcome splitIntoParts(int32_t durationMs, int count);
// A point every everyMs; the last part holds what is left. Refused when everyMs <= 0 or not
// shorter than the file.
PlanOutcome splitEvery(int32_t durationMs, int32_t everyMs);
// Points at the given times, which must rise strictly and lie inside the file.
PlanOutcome splitAt(int32_t durationMs, const std::vector<int32_t>& times);

// Before writing: some part is ticked and every ticked part lasts at least minPartMs.
// Empty when fine, else the key (detail names the part).
std::string checkPlanForWriting(const SplitPlan& plan, int32_t minPartMs, std::string& detail);
