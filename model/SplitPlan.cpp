// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SplitPlan.h"

#include <algorithm>

#include "model/MessageKeys.h"
#include "model/TimeCode.h"

SplitPart SplitPlan::part(int index) const {
    SplitPart p;
    p.startMs = index == 0 ? 0 : points_[index - 1];
    p.endMs = index == int(points_.size()) ? durationMs_ : points_[index];
    p.title = labels_[index].title;
    p.performer = labels_[index].performer;
    p.ticked = labels_[index].ticked;
    return p;
}

std::vector<SplitPart> SplitPlan::parts() const {
    std::vector<SplitPart> all;
    for (int i = 0; i < partCount(); ++i)
        all.push_back(part(i));
    return all;
}

int SplitPlan::addPoint(int32_t ms) {
    if (ms <= 0 || ms >= durationMs_)
        return -1;
    auto at = std::lower_bound(points_.begin(), points_.end(), ms);
    if (at != points_.end() && *at == ms)
        return -1;
    const int index = int(at - points_.begin());
    points_.insert(at, ms);
    Labels second;
    second.ticked = labels_[index].ticked;
    labels_.insert(labels_.begin() + index + 1, second);
    return index;
}

bool SplitPlan::removePoint(int index) {
    if (index < 0 || index >= int(points_.size()))
        return false;
    points_.erase(points_.begin() + index);
    labels_.erase(labels_.begin() + index + 1);
    return true;
}

bool SplitPlan::movePoint(int index, int32_t ms) {
    if (index < 0 || index >= int(points_.size()))
        return false;
    const int32_t low = index == 0 ? 0 : points_[index - 1];
    const int32_t high = index + 1 == int(points_.size()) ? durationMs_ : points_[index + 1];
    if (ms <= low || ms >= high)
        return false;
    points_[index] = ms;
    return true;
}

void SplitPlan::setTitle(int part, std::string title) {
    if (part >= 0 && part < partCount())
        labels_[part].title = std::move(title);
}

void SplitPlan::setPerformer(int part, std::string performer) {
    if (part >= 0 && part < partCount())
        labels_[part].performer = std::move(performer);
}

void SplitPlan::setTicked(int part, bool ticked) {
    if (part >= 0 && part < partCount())
        labels_[part].ticked = ticked;
}

int SplitPlan::tickedCount() const {
    return int(std::count_if(labels_.begin(), labels_.end(), [](const Labels& l) { return l.ticked; }));
}

PlanOutcome splitIntoParts(int32_t durationMs, int count) {
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    if (count < 2 || count > durationMs) {
        out.key = key::splitBadCount;
        return out;
    }
    for (int i = 1; i < count; ++i)
        out.plan.addPoint(int32_t((int64_t(durationMs) * i + count / 2) / count));
    return out;
}

PlanOutcome splitEvery(int32_t durationMs, int32_t everyMs) {
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    if (everyMs <= 0 || everyMs >= durationMs) {
        out.key = key::splitBadInterval;
        out.detail = "file length " + msToTimeCode(durationMs);
        return out;
    }
    for (int64_t at = everyMs; at < durationMs; at += everyMs)
        out.plan.addPoint(int32_t(at));
    return out;
}

PlanOutcome splitAt(int32_t durationMs, const std::vector<int32_t>& times) {
    PlanOutcome out{SplitPlan(durationMs), "", ""};
    int32_t previous = 0;
    for (int32_t t : times) {
        if (t <= 0 || t >= durationMs) {
            out.key = key::splitPointOutside;
            out.detail = msToTimeCode(std::max(t, 0)) + ", file length " + msToTimeCode(durationMs);
            return out;
        }
        if (t <= previous) {
            out.key = key::splitTimesOutOfOrder;
            out.detail = msToTimeCode(t) + " after " + msToTimeCode(previous);
            return out;
        }
        out.plan.addPoint(t);
        previous = t;
    }
    if (times.empty())
        out.key = key::splitPointOutside;
    return out;
}

std::string checkPlanForWriting(const SplitPlan& plan, int32_t minPartMs, std::string& detail) {
    if (plan.tickedCount() == 0)
        return key::splitNothingTicked;
    for (int i = 0; i < plan.partCount(); ++i) {
        const SplitPart p = plan.part(i);
        if (p.ticked && p.lengthMs() < std::max(minPartMs, 1)) {
            detail = "part " + std::to_string(i + 1) + ": " + msToTimeCode(p.startMs) + "-" + msToTimeCode(p.endMs);
            return key::splitPartTooShort;
        }
    }
    return {};
}
