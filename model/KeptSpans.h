// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spans of a cut that keeps several of them, or removes several and keeps the rest, typed as
// "START-END[,START-END...]" with the times a cut takes, or with sample numbers. They are checked
// against the file's length and each other before any run: none empty, none past the end, none
// overlapping.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MarkSpan.h"

class SplitPlan;

enum class SpanUse { Keep, Remove };

struct KeptSpansCheck {
    std::vector<MarkSpan> kept; // in time order and apart; the last ends at MarkTime::end() when it runs to the end
    std::string problem;        // what is wrong with the spans, naming the span; "" when ok
    bool ok() const { return problem.empty(); }
};

// How the spans' bounds are typed: time codes read by parseTime (whole milliseconds), or, when
// sampleRate is set (a rate MarkTime::holdsSamplesAt takes), sample numbers at that rate, the end
// one past the last sample kept or removed.
struct SpanTimes {
    int32_t (*parseTime)(std::string_view) = nullptr;
    int sampleRate = 0;
};

// The spans to keep: those typed (Keep), or what lies outside them (Remove). Spans may be typed
// in any order; spans that touch join into one. A time code at the file's length (whole
// milliseconds, as the add measured it) is the recording's last sample.
KeptSpansCheck keptSpans(std::string_view text, SpanUse use, float durationMs, const SpanTimes& times);

// The spans a split's ticked parts cover, in order; neighbouring ticked parts join into one span,
// so the seams between them are no seams at all. Empty when no part is ticked.
std::vector<MarkSpan> tickedSpans(const SplitPlan& plan);
