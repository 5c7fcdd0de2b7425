// SPDX-License-Identifier: GPL-3.0-or-later
// The spans of a cut that keeps or removes several: what is kept, and every refusal naming its span.
#include <gtest/gtest.h>

#include "model/KeptSpans.h"
#include "model/SplitPlan.h"
#include "model/TimeCode.h"

namespace {

constexpr float kLengthMs = 10000;

MarkSpan ms(int64_t start, int64_t end) { return {MarkTime::fromMs(start), MarkTime::fromMs(end)}; }
MarkSpan msToEnd(int64_t start) { return {MarkTime::fromMs(start), MarkTime::end()}; }

KeptSpansCheck check(const char* text, SpanUse use) {
    return keptSpans(text, use, kLengthMs, {parseLongTimeCodeToMs});
}

TEST(KeptSpans, KeepsTheTypedSpansInTimeOrderOrWhatLiesOutsideThem) {
    struct Case {
        const char* text;
        SpanUse use;
        std::vector<MarkSpan> kept;
    };
    const Case cases[] = {
        {"00:00:05.000-00:00:06.000,00:00:01.000-00:00:02.500", SpanUse::Keep, {ms(1000, 2500), ms(5000, 6000)}},
        // touching spans are one; an end at the file's length is its last sample
        {"00:00:01.000-00:00:02.000,00:00:02.000-00:00:03.000", SpanUse::Keep, {ms(1000, 3000)}},
        {"00:00:08.000-00:00:10.000", SpanUse::Keep, {msToEnd(8000)}},
        {"00:00:01.000-00:00:02.500,00:00:05.000-00:00:06.001", SpanUse::Remove,
         {ms(0, 1000), ms(2500, 5000), msToEnd(6001)}},
        // a removed span at either end leaves nothing there
        {"00:00:00.000-00:00:01.000,00:00:09.000-00:00:10.000", SpanUse::Remove, {ms(1000, 9000)}},
        {"0:0:0.000-0:0:1.000", SpanUse::Remove, {msToEnd(1000)}},
    };
    for (const Case& c : cases) {
        const KeptSpansCheck result = check(c.text, c.use);
        EXPECT_TRUE(result.ok()) << c.text << ": " << result.problem;
        EXPECT_EQ(result.kept, c.kept) << c.text;
    }
}

TEST(KeptSpans, RefusesWithTheSpanAtFault) {
    const std::pair<const char*, const char*> cases[] = {
        {"00:00:01.000-00:00:03.000,00:00:02.000-00:00:04.000",
         "spans 00:00:01.000-00:00:03.000 and 00:00:02.000-00:00:04.000 overlap"},
        {"00:00:05.000-00:00:06.000,00:00:00.500-00:00:05.500",
         "spans 00:00:00.500-00:00:05.500 and 00:00:05.000-00:00:06.000 overlap"},
        {"00:00:09.000-00:00:10.001", "span 00:00:09.000-00:00:10.001 ends after the file (length 00:00:10.000)"},
        {"00:00:03.000-00:00:03.000", "span 00:00:03.000-00:00:03.000 is empty"},
        {"00:00:04.000-00:00:03.000", "span 00:00:04.000-00:00:03.000 is empty"},
        {"", "'' is not a span START-END"},
        {"00:00:01.000-00:00:02.000,", "'' is not a span START-END"},
        {"00:00:01.000", "'00:00:01.000' is not a span START-END"},
        {"00:00:01.000-", "'00:00:01.000-' is not a span START-END"},
        {"00:00:01.000-00:00:02.000-00:00:03.000", "'00:00:01.000-00:00:02.000-00:00:03.000' is not a span START-END"},
        {"a-b", "'a-b' is not a span START-END"},
    };
    for (const auto& [text, problem] : cases)
        for (SpanUse use : {SpanUse::Keep, SpanUse::Remove}) {
            const KeptSpansCheck result = check(text, use);
            EXPECT_EQ(result.problem, problem) << text;
            EXPECT_TRUE(result.kept.empty()) << text;
        }
}

// Sample numbers at the file's rate: exact to the sample, an end at the last sample not rounded
// to the recording's end, and refusals naming the span by its numbers. The length in whole
// milliseconds is truncated, so an end within the millisecond after it is taken.
TEST(KeptSpans, SampleNumbersMarkSingleSamples) {
    const auto at = [](int64_t sample) { return MarkTime::fromSample(sample, 44100); };
    const auto samples = [](const char* text, SpanUse use) {
        return keptSpans(text, use, kLengthMs, {parseLongTimeCodeToMs, 44100});
    };
    KeptSpansCheck result = samples("88200-88201", SpanUse::Remove);
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.kept, (std::vector<MarkSpan>{{MarkTime(), at(88200)}, {at(88201), MarkTime::end()}}));
    EXPECT_EQ(result.kept[1].start.sampleAt(44100, 441000), 88201);
    result = samples("441000-441044,0-1", SpanUse::Keep);
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.kept, (std::vector<MarkSpan>{{MarkTime(), at(1)}, {at(441000), at(441044)}}));
    EXPECT_EQ(samples("441000-441045", SpanUse::Keep).problem, "span 441000-441045 ends after the file (length 00:00:10.000)");
    EXPECT_EQ(samples("5-5", SpanUse::Keep).problem, "span 5-5 is empty");
    EXPECT_EQ(samples("1-10,9-12", SpanUse::Remove).problem, "spans 1-10 and 9-12 overlap");
    EXPECT_EQ(samples("00:00:01.000-00:00:02.000", SpanUse::Keep).problem,
              "'00:00:01.000-00:00:02.000' is not a span START-END");
}

TEST(KeptSpans, RemovingTheWholeFileIsRefused) {
    EXPECT_EQ(check("00:00:00.000-00:00:04.000,00:00:04.000-00:00:10.000", SpanUse::Remove).problem,
              "the spans remove the whole file");
}

// A split's ticked parts: neighbours join into one span, so the splice sees no seam between them.
TEST(KeptSpans, TickedPartsOfASplitJoinWhereTheyTouch) {
    SplitPlan plan(10000);
    for (int64_t at : {1000, 2000, 3000})
        plan.addPoint(MarkTime::fromMs(at));
    plan.setTicked(2, false);
    EXPECT_EQ(tickedSpans(plan), (std::vector<MarkSpan>{ms(0, 2000), msToEnd(3000)}));
    for (int part = 0; part < plan.partCount(); ++part)
        plan.setTicked(part, false);
    EXPECT_TRUE(tickedSpans(plan).empty());
}

} // namespace
