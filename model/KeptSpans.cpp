// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KeptSpans.h"

#include <algorithm>
#include <optional>

#include "model/SplitPlan.h"
#include "model/TimeCode.h"

namespace {

// Turns typed spans into the ordered, separate spans a cut keeps. keptSpans splits the text at
// commas, has parseSpan check each piece against the file's length, sorts the results and refuses
// overlaps, then merges touching spans and, for Remove, inverts them. The first problem ends the
// work and leaves kept empty. tickedSpans reaches the same form from a split plan's parts, without
// those checks.
struct TypedSpan {
    MarkTime start;
    MarkTime end;
};

// A mark as the messages give it: its time code, or its sample number when the spans are typed so.
std::string markText(MarkTime mark, const SpanTimes& times) {
    if (times.sampleRate > 0)
        return std::to_string(mark.sampleAt(times.sampleRate, 0));
    return msToTimeCode(int32_t(mark.wholeMs(0)));
}

std::string spanText(const TypedSpan& span, const SpanTimes& times) {
    return markText(span.start, times) + "-" + markText(span.end, times);
}

std::optional<MarkTime> markOf(std::string_view text, const SpanTimes& times) {
    if (times.sampleRate <= 0) {
        const int32_t ms = text.empty() ? -1 : times.parseTime(text);
        return ms < 0 ? std::nullopt : std::optional(MarkTime::fromMs(ms));
    }
    int64_t sample = 0;
    for (const char c : text) {
        // The bound is tested before the multiplication: sample is at most 2^40 there, so ten
        // times it plus a digit stays far inside int64_t.
        if (c < '0' || c > '9' || sample > (int64_t(1) << 40))
            return std::nullopt;
        sample = sample * 10 + (c - '0');
    }
    return text.empty() ? std::nullopt : std::optional(MarkTime::fromSample(sample, times.sampleRate));
}

// One "START-END": its problem, or "" with span filled. A file's length in whole milliseconds
// is truncated, so a sample number may end within the millisecond after it.
std::string parseSpan(std::string_view text, float durationMs, const SpanTimes& times, TypedSpan& span) {
    const size_t dash = text.find('-');
    // Exactly one dash may stand in a span, so "1-2-3" is refused rather than read as far as it
    // goes.
    if (text.empty() || dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
        return "'" + std::string(text) + "' is not a span START-END";
    const std::optional<MarkTime> start = markOf(text.substr(0, dash), times), end = markOf(text.substr(dash + 1), times);
    if (!start || !end)
        return "'" + std::string(text) + "' is not a span START-END";
    span = {*start, *end};
    if (span.start >= span.end)
        return "span " + spanText(span, times) + " is empty";
    // With a length of 1000.7 ms at 44100 Hz, sample 44131 lies at about 1000.70 ms: past the
    // truncated 1000, but within the 1001 allowed here.
    const int64_t lastMs = int64_t(durationMs) + (times.sampleRate > 0 ? 1 : 0);
    if (span.end > MarkTime::fromMs(lastMs))
        return "span " + spanText(span, times) + " ends after the file (length " + msToTimeCode(int32_t(durationMs)) +
               ")";
    return {};
}

// A time code at the file's length is the recording's last sample; a sample number is exact.
MarkTime endMark(MarkTime end, float durationMs, const SpanTimes& times) {
    return times.sampleRate <= 0 && end >= MarkTime::fromMs(int64_t(durationMs)) ? MarkTime::end() : end;
}

// Spans in order and apart, touching ones joined.
std::vector<MarkSpan> joined(const std::vector<TypedSpan>& spans, float durationMs, const SpanTimes& times) {
    std::vector<MarkSpan> marks;
    for (const TypedSpan& span : spans) {
        const MarkTime end = endMark(span.end, durationMs, times);
        // Relies on sorted spans without overlap: 0-10 and 10-20 become 0-20, while 0-10 and 11-20
        // stay two.
        if (!marks.empty() && marks.back().end == span.start)
            marks.back().end = end;
        else
            marks.push_back({span.start, end});
    }
    return marks;
}

// Collects the gaps between the removed spans, which must be in order and apart: removing 10-20
// and 30-40 keeps the start to 10, 20-30, and 40 to the end. A last span ending at MarkTime::end()
// leaves no tail.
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

KeptSpansCheck keptSpans(std::string_view text, SpanUse use, float durationMs, const SpanTimes& times) {
    KeptSpansCheck check;
    std::vector<TypedSpan> spans;
    // Running on while from equals the size gives empty text, or a trailing comma, one last empty
    // piece, which parseSpan refuses.
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        TypedSpan span;
        check.problem = parseSpan(text.substr(from, comma - from), durationMs, times, span);
        if (!check.ok())
            return check;
        spans.push_back(span);
        from = comma + 1;
    }
    std::sort(spans.begin(), spans.end(), [](const TypedSpan& a, const TypedSpan& b) { return a.start < b.start; });
    // Comparing neighbours is enough: no span is empty and the starts are sorted, so any overlap
    // shows up in some adjacent pair, equal starts included.
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].start < spans[i - 1].end) {
            check.problem = "spans " + spanText(spans[i - 1], times) + " and " + spanText(spans[i], times) + " overlap";
            return check;
        }
    const std::vector<MarkSpan> marks = joined(spans, durationMs, times);
    check.kept = use == SpanUse::Keep ? marks : outside(marks);
    // Only Remove can get here with nothing kept, as Keep has at least one span by now.
    if (check.kept.empty())
        check.problem = "the spans remove the whole file";
    return check;
}

std::vector<MarkSpan> tickedSpans(const SplitPlan& plan) {
    std::vector<MarkSpan> spans;
    for (const SplitPart& part : plan.parts()) {
        if (!part.ticked)
            continue;
        // An unticked part between two ticked ones leaves their times apart, so they stay separate
        // spans.
        if (!spans.empty() && spans.back().end == part.start)
            spans.back().end = part.end;
        else
            spans.push_back({part.start, part.end});
    }
    return spans;
}
