// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SplitPlan.h"

#include <algorithm>

#include "model/MessageKeys.h"
#include "model/TimeCode.h"

namespace {
// Keeps a recording's split points sorted beside one set of labels per part, so labels_ is always
// one longer than points_, and adding or removing a point changes both. The builders check the
// number of parts first, then place each point through addPoint, and report a refusal as a key
// with a detail. checkPlanForWriting comes last, since a plan being edited may hold parts too
// short to write or have nothing ticked.
std::string shown(MarkTime at, int32_t durationMs) { return msToTimeCode(int32_t(at.wholeMs(durationMs))); }
} // namespace

// Part i runs from point i - 1 to point i, with the start and the end mark standing in at the
// edges: points at 10 s and 20 s make part 1 run from 10 s to 20 s. The index must lie in 0 to
// partCount() - 1.
SplitPart SplitPlan::part(int index) const {
    SplitPart p;
    p.start = index == 0 ? MarkTime() : points_[size_t(index) - 1];
    p.end = index == int(points_.size()) ? MarkTime::end() : points_[size_t(index)];
    p.startMs = int32_t(p.start.wholeMs(durationMs_));
    p.endMs = int32_t(p.end.wholeMs(durationMs_));
    p.title = labels_[size_t(index)].title;
    p.performer = labels_[size_t(index)].performer;
    p.ticked = labels_[size_t(index)].ticked;
    return p;
}

std::vector<SplitPart> SplitPlan::parts() const {
    std::vector<SplitPart> all;
    for (int i = 0; i < partCount(); ++i)
        all.push_back(part(i));
    return all;
}

// Both comparisons are strict because a point on either limit would make an empty part.
bool SplitPlan::inside(MarkTime at) const { return at > MarkTime() && at < MarkTime::fromMs(durationMs_); }

int SplitPlan::addPoint(MarkTime at) {
    if (!inside(at) || partCount() >= kMostSplitParts)
        return -1;
    // The first point not before the mark has the same index as the part the mark falls in. With
    // points at 10 s and 20 s, a mark at 15 s gives 1: part 1 is divided, keeps its labels at 1,
    // and the new half goes in at 2.
    auto place = std::lower_bound(points_.begin(), points_.end(), at);
    if (place != points_.end() && *place == at)
        return -1;
    const int index = int(place - points_.begin());
    points_.insert(place, at);
    Labels second;
    second.ticked = labels_[size_t(index)].ticked;
    labels_.insert(labels_.begin() + index + 1, second);
    return index;
}

bool SplitPlan::removePoint(int index) {
    if (index < 0 || index >= int(points_.size()))
        return false;
    points_.erase(points_.begin() + index);
    // The part after the point has the labels at index + 1, so these go and the first part's stay.
    labels_.erase(labels_.begin() + index + 1);
    return true;
}

bool SplitPlan::movePoint(int index, MarkTime at) {
    if (index < 0 || index >= int(points_.size()))
        return false;
    // Staying strictly between the neighbours, or the file's limits at the edges, keeps points_
    // sorted, which the binary searches in addPoint and leaveOut need.
    const MarkTime low = index == 0 ? MarkTime() : points_[size_t(index) - 1];
    const MarkTime high = index + 1 == int(points_.size()) ? MarkTime::fromMs(durationMs_) : points_[size_t(index) + 1];
    if (at <= low || at >= high)
        return false;
    points_[size_t(index)] = at;
    return true;
}

void SplitPlan::setTitle(int part, std::string title) {
    if (part >= 0 && part < partCount())
        labels_[size_t(part)].title = std::move(title);
}

void SplitPlan::setPerformer(int part, std::string performer) {
    if (part >= 0 && part < partCount())
        labels_[size_t(part)].performer = std::move(performer);
}

void SplitPlan::setTicked(int part, bool ticked) {
    if (part >= 0 && part < partCount())
        labels_[size_t(part)].ticked = ticked;
}

bool SplitPlan::leaveOut(MarkTime start, MarkTime end) {
    if (end >= MarkTime::fromMs(durationMs_)) // the length shown is the recording's last sample
        end = MarkTime::end();
    if (start >= end)
        return false;
    // All changes are made on a copy, so a refusal at any later step leaves this plan as it was.
    SplitPlan changed = *this;
    // A mark that is already a point is skipped, because addPoint answers -1 for it too and that
    // would read as a refusal.
    for (MarkTime at : {start, end})
        if (changed.inside(at) && !std::binary_search(changed.points_.begin(), changed.points_.end(), at) &&
            changed.addPoint(at) < 0)
            return false;
    bool unticked = false;
    for (int i = 0; i < changed.partCount(); ++i) {
        const SplitPart part = changed.part(i);
        // With points at both marks no part straddles them. Leaving out 20 s to 30 s of an
        // undivided minute gives parts 0-20, 20-30 and 30-60, and only the middle one is unticked.
        if (part.start >= start && part.end <= end && part.ticked) {
            changed.setTicked(i, false);
            unticked = true;
        }
    }
    if (!unticked || changed.tickedCount() == 0)
        return false;
    *this = std::move(changed);
    return true;
}

int SplitPlan::tickedCount() const {
    return int(std::count_if(labels_.begin(), labels_.end(), [](const Labels& l) { return l.ticked; }));
}

int mostSplitParts(int32_t durationMs, int32_t shortestPartMs) {
    // The inner limits turn a negative length into 0 and keep the divisor at least 1. A file of
    // 1000 ms with parts of at least 24 ms holds 41.
    return int(std::min<int64_t>(kMostSplitParts, std::max(durationMs, 0) / std::max(shortestPartMs, 1)));
}

PlanOutcome tooManyParts(int64_t parts, int most, const std::string& why) {
    return {SplitPlan(), key::splitTooManyParts,
            "at most " + std::to_string(most) + (most == 1 ? " part" : " parts") + (why.empty() ? "" : " " + why) + ", " +
                std::to_string(parts) + " asked"};
}

namespace {

// What bounds a file's parts, for the refusal: its length or the one cap of every plan.
std::string limitOf(int32_t durationMs, int32_t shortestPartMs) {
    if (mostSplitParts(durationMs, shortestPartMs) == kMostSplitParts)
        return "in one split";
    return "of at least " + std::to_string(std::max(shortestPartMs, 1)) + " ms in " + msToTimeCode(durationMs);
}

} // namespace

PlanOutcome splitIntoParts(int32_t durationMs, int64_t count, int32_t shortestPartMs) {
    if (count < 2)
        return {SplitPlan(durationMs), key::splitBadCount, ""};
    const int most = mostSplitParts(durationMs, shortestPartMs);
    if (count > most)
        return tooManyParts(count, most, limitOf(durationMs, shortestPartMs));
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    // Each point is worked out from the whole length, so rounding errors do not add up: 1000 ms in
    // 3 parts gives 333 and 667. The product needs 64 bits, and the check against most keeps the
    // points at least a millisecond apart.
    for (int i = 1; i < count; ++i)
        out.plan.addPoint(MarkTime::fromMs((int64_t(durationMs) * i + count / 2) / count));
    return out;
}

PlanOutcome splitEvery(int32_t durationMs, int32_t everyMs, int32_t shortestPartMs) {
    if (everyMs <= 0 || everyMs >= durationMs)
        return {SplitPlan(durationMs), key::splitBadInterval, "file length " + msToTimeCode(durationMs)};
    // Rounded up to count the shorter last part: 10000 ms every 3000 ms gives 4 parts, with points
    // at 3000, 6000 and 9000.
    const int64_t parts = (int64_t(durationMs) + everyMs - 1) / everyMs;
    const int most = mostSplitParts(durationMs, shortestPartMs);
    if (parts > most)
        return tooManyParts(parts, most, limitOf(durationMs, shortestPartMs) + ", a part every " + msToTimeCode(everyMs));
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    // A 64-bit position cannot overflow when the last step goes past a length near the 32-bit
    // limit.
    for (int64_t at = everyMs; at < durationMs; at += everyMs)
        out.plan.addPoint(MarkTime::fromMs(at));
    return out;
}

PlanOutcome splitAt(int32_t durationMs, const std::vector<MarkTime>& times) {
    // Points make one part more than their number, so a list as long as the cap is already one too
    // many.
    if (times.size() >= size_t(kMostSplitParts))
        return tooManyParts(int64_t(times.size()) + 1, kMostSplitParts, "in one split");
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    MarkTime previous;
    for (MarkTime t : times) {
        // Being inside is tested before the order, so the first time is after the start and cannot
        // fail against the initial previous.
        if (!out.plan.inside(t)) {
            out.key = key::splitPointOutside;
            out.detail = shown(std::max(t, MarkTime()), durationMs) + ", file length " + msToTimeCode(durationMs);
            return out;
        }
        if (t <= previous) {
            out.key = key::splitTimesOutOfOrder;
            out.detail = shown(t, durationMs) + " after " + shown(previous, durationMs);
            return out;
        }
        out.plan.addPoint(t);
        previous = t;
    }
    // The loop finds nothing wrong with an empty list, which would otherwise pass as an undivided
    // recording.
    if (times.empty())
        out.key = key::splitPointOutside;
    return out;
}

std::string checkPlanForWriting(const SplitPlan& plan, int32_t minPartMs, std::string& detail) {
    if (plan.tickedCount() == 0)
        return key::splitNothingTicked;
    const MarkTime length = MarkTime::fromMs(plan.durationMs());
    // Lengths are compared in ticks, as whole milliseconds could misjudge a part that begins or
    // ends on a CD frame.
    const int64_t shortest = MarkTime::fromMs(std::max(minPartMs, 1)).ticks();
    for (int i = 0; i < plan.partCount(); ++i) {
        const SplitPart p = plan.part(i);
        // The end mark counts as the length shown: what lies past it is less than a millisecond.
        const MarkTime end = p.end.isEnd() ? length : p.end;
        // Only ticked parts must be long enough. The number in the detail counts unticked parts
        // too, as it is the place in the plan.
        if (p.ticked && end.ticks() - p.start.ticks() < shortest) {
            detail = "part " + std::to_string(i + 1) + ": " + msToTimeCode(p.startMs) + "-" + msToTimeCode(p.endMs);
            return key::splitPartTooShort;
        }
    }
    return {};
}
