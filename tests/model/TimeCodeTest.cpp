// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "model/TimeCode.h"

TEST(TimeCode, FormatsByTruncatingEachField) {
    // 1.9996 s gives 1.999 because fields are cut off, not rounded. For -1.25 s both the seconds
    // and the milliseconds are cut towards zero and keep their sign, hence the two minus signs.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00:00.000"},      {3725.5f, "01:02:05.500"},   {59.999f, "00:00:59.999"},
        {1.9996f, "00:00:01.999"},   {360000.0f, "100:00:00.000"}, {-1.25f, "00:00:-1.-250"},
        {1.99999994f, "00:00:02.000"}, // a hair under 2 s is 2000 ms, and the seconds follow
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(timeToString(seconds), text) << seconds;
}

// Output names use it: every millisecond exact, where a float second would lose some.
TEST(TimeCode, FormatsWholeMillisecondsExactly) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. Hours may run past two
    // digits, and a negative time is shown as zero.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00:00.000"},         {317000, "00:05:17.000"},        {5017, "00:00:05.017"},
        {16777217, "04:39:37.217"},  {362399999, "100:39:59.999"},    {-5, "00:00:00.000"},
    };
    for (auto [ms, text] : cases)
        EXPECT_EQ(msToTimeCode(ms), text) << ms;
}

TEST(TimeCode, FormatsHugeAndNanValuesWithoutOverflow) {
    // The text for a value this large is left open; it only has to be there.
    EXPECT_FALSE(timeToString(1e30f).empty());
    EXPECT_EQ(timeToString(std::numeric_limits<float>::quiet_NaN()), "00:00:00.000");
}

TEST(TimeCode, ParsesTimeCodes) {
    // Dots and colons both separate fields, and an empty field counts as zero. Minutes and seconds
    // may pass 59: 00:75:80.000 is 75 * 60 + 80 = 4580 seconds. The milliseconds field is
    // required, anything in a fifth field is ignored, and spaces, signs or a three-digit hour
    // value are refused.
    const std::pair<const char*, int32_t> cases[] = {
        {"01:02:03.004", 3723004},     {"01.02.03:004", 3723004},  {"00:75:80.000", 4580000},
        {"::5.", 5000},                {"00:00:05.000:123", 5000}, {"99:99:99.999", 362439999},
        {"00:00:05", -1},              {"00:00: 5.000", -1},       {"100:00:00.000", -1},
        {"00:00:00.1000", -1},         {"", -1},                   {"-1:00:00.000", -1},
        {"000000000000005:00:00.000", 5 * 3600000},
        {"0000000000000005:00:00.000", -1}, // a field of 16 characters
    };
    for (auto [text, ms] : cases)
        EXPECT_EQ(parseSpecificStringToMs(text), ms) << text;
}

TEST(TimeCode, EveryFormattedTimeUnderHundredHoursParsesBack) {
    // 12.345 has no exact float value, so this also checks that formatting does not lose a
    // millisecond to that.
    const struct {
        float seconds;
        const char* text;
        int32_t ms;
    } cases[] = {
        {0.0f, "00:00:00.000", 0},
        {0.001f, "00:00:00.001", 1},
        {12.345f, "00:00:12.345", 12345},
        {3599.5f, "00:59:59.500", 3599500},
        {86399.25f, "23:59:59.250", 86399250},
        {359999.0f, "99:59:59.000", 359999000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeToString(c.seconds), c.text);
        EXPECT_EQ(parseSpecificStringToMs(c.text), c.ms) << c.text;
    }
}

// The command line takes back whatever probe prints, up to the int32 of milliseconds every
// time is held in; the window's parser keeps its two-digit hours.
TEST(TimeCode, LongHoursParseForTheCommandLineUpToTheInt32Limit) {
    // Floats near 2147483 are 0.25 apart, so these seconds are held exactly and the expected
    // milliseconds are not blurred by rounding.
    const struct {
        float seconds;
        const char* text;
        int64_t ms;
    } cases[] = {
        {360000.0f, "100:00:00.000", 360000000},
        {1234567.5f, "342:56:07.500", 1234567500},
        {2147483.0f, "596:31:23.000", 2147483000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeToString(c.seconds), c.text);
        EXPECT_EQ(parseSpecificStringToMs(c.text), -1) << c.text;
        EXPECT_EQ(parseLongTimeCodeToMs(c.text), c.ms) << c.text;
    }
    // 596:31:23.647 is 2147483 seconds and 647 ms, exactly INT32_MAX. One millisecond more must be
    // refused, not wrap to a negative time.
    EXPECT_EQ(parseLongTimeCodeToMs("596:31:23.647"), INT32_MAX);
    EXPECT_EQ(parseLongTimeCodeToMs("596:31:23.648"), -1); // past the limit both stop at
    EXPECT_EQ(parseLongTimeCodeToMs("597:00:00.000"), -1);
    EXPECT_EQ(parseLongTimeCodeToMs("00:00:01.5x"), -1);
}
