// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KeptSpans.h"

#include <algorithm>

#include "model/SplitPlan.h"
#include "model/TimeCode.h"

namespace {

struct TypedSpan {
    int32_t startMs = 0;
    int32_t endMs = 0;
};

std::string spanText(const TypedSpan& span) { return msToTimeCode(span.startMs) + "-" + msToTimeCode(span.endMs); }

// One "START-END": its problem, or "" with span filled.
std::string parseSpan(std::string_view text, float durationMs, int32_t (*parseTime)(std::string_view),
                      TypedSpan& span) {
    const size_t dash = text.find('-');
    if (text.empty() || dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
        return "'" + std::string(text) + "' is not a span START-END";
    const std::string_view start = text.substr(0, dash), end = text.substr(dash + 1);
    span.startMs = start.empty() ? -1 : parseTime(start);
    span.endMs = end.empty() ? -1 : parseTime(end);
    if (span.startMs < 0 || span.endMs < 0)
        return "'" + std::string(text) + "' is not a span START-END";
    if (span.startMs >= span.endMs)
        return "span " + spanText(span) + " is empty";
    if (float(span.endMs) > durationMs)
        return "span " + spanText(span) + " ends after the file (length " + msToTimeCode(int32_t(durationMs)) + ")";
    return {};
}

MarkTime endMark(int32_t endMs, float durationMs) {
    return float(endMs) >= durationMs ? MarkTime::end() : MarkTime::fromMs(endMs);
}

// Spans in order and apart, touching ones joined.
std::vector<MarkSpan> joined(const std::vector<TypedSpan>& spans, float durationMs) {
    std::vector<MarkSpan> marks;
    for (const TypedSpan& span : spans) {
        const MarkTime start = MarkTime::fromMs(span.startMs), end = endMark(span.endMs, durationMs);
        if (!marks.empty() && marks.back().end == start)
            marks.back().end = end;
        else
            marks.push_back({start, end});
    }
    return marks;
}

std::vector<MarkSpan> outside(const std::vector<MarkSpan>& removed) {
    std::vector<MarkSpan> kept;
    MarkTime from;
    for (const MarkSpan& span : removed) {
        if (span.start > from)
            kept.push_back({from, span.start});
        from = span.end;
    }
    if (!from.isEnd())
        kept.push_back({from, MarkTime::end()});
    return kept;
}

} // namespace

KeptSpansCheck keptSpans(std::string_view text, SpanUse use, float durationMs, int32_t (*parseTime)(std::string_view)) {
    KeptSpansCheck check;
    std::vector<TypedSpan> spans;
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        TypedSpan span;
        check.problem = parseSpan(text.substr(from, comma - from), durationMs, parseTime, span);
        if (!check.ok())
            return check;
        spans.push_back(span);
        from = comma + 1;
    }
    std::sort(spans.begin(), spans.end(), [](const TypedSpan& a, const TypedSpan& b) { return a.startMs < b.startMs; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].startMs < spans[i - 1].endMs) {
            check.problem = "spans " + spanText(spans[i - 1]) + " and " + spanText(spans[i]) + " overlap";
            return check;
        }
    const std::vector<MarkSpan> marks = joined(spans, durationMs);
    check.kept = use == SpanUse::Keep ? marks : outside(marks);
    if (check.kept.empty())
        check.problem = "the spans remove the whole file";
    return check;
}

std::vector<MarkSpan> tickedSpans(const SplitPlan& plan) {
    std::vector<MarkSpan> spans;
    for (const SplitPart& part : plan.parts()) {
        if (!part.ticked)
            continue;
        if (!spans.empty() && spans.back().end == part.start)
            spans.back().end = part.end;
        else
            spans.push_back({part.start, part.end});
    }
    return spans;
}
