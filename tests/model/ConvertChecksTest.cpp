// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConvertChecks.h"
#include "model/MessageKeys.h"
#include "tests/model/ModelFixture.h"

using ConvertChecks = ModelTest;

// Checks that checkCutTimes accepts two time texts only if both parse, the start lies before the
// end and the end is within the duration. Every refusal carries the same message key, whatever its
// cause.
TEST_F(ConvertChecks, CutTimesMustParseRunForwardAndStayWithinTheDuration) {
    // Equals 00:00:10.000, so the first case ends exactly on the limit and passes, while
    // 00:00:10.001 is one millisecond over.
    const float durationMs = 10000;
    struct Case {
        const char* start;
        const char* end;
        bool ok;
    } cases[] = {
        {"00:00:00.000", "00:00:10.000", true},  // as filled on load: the whole file
        {"00:00:03.000", "00:00:03.000", false}, // empty span: nothing to write
        {"00:00:04.000", "00:00:03.000", false}, // backwards
        {"00:00:00.000", "00:00:10.001", false}, // past the end
        {"00:100:00.000", "00:00:05.000", false},
        {"00:00:01.000", "5", false},
    };
    for (const Case& c : cases) {
        CutTimesCheck check = checkCutTimes(c.start, c.end, durationMs);
        EXPECT_EQ(check.ok, c.ok) << c.start << " " << c.end;
        EXPECT_EQ(check.key, c.ok ? "" : key::badCutTimes);
    }
    CutTimesCheck check = checkCutTimes("00:00:01.500", "00:00:04.000", durationMs);
    EXPECT_EQ(check.startMs, 1500);
    EXPECT_EQ(check.endMs, 4000);
}
