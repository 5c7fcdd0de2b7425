// SPDX-License-Identifier: GPL-3.0-or-later
// The ruler's step and labels at zooms from hours per label down to milliseconds.
#include <gtest/gtest.h>

#include "waveform/TimeRuler.h"

TEST(TimeRuler, StepAndLabelFollowTheZoom)
{
    const struct {
        double secondsPerPixel;
        double totalSeconds;
        int64_t stepMs;
        int64_t minorMs;
        int64_t labelAt;
        const char* label;
    } cases[] = {
        {0.6, 600, 60000, 10000, 120000, "2:00"},            // 10 minutes over 1000 px
        {0.05, 600, 5000, 1000, 65000, "1:05"},
        {10.8, 10800, 900000, 300000, 3723000, "1:02:03"},     // 3 hours over 1000 px
        {100, 36000, 18000000, 3600000, 18000000, "5:00:00"},
        {0.001, 600, 100, 20, 7500, "0:07.5"},
        {0.0003, 600, 50, 10, 7250, "0:07.25"},
        {1.0 / 44100, 600, 2, 1, 5002, "0:05.002"},            // a sample per pixel
        {1.0 / 44100, 10800, 2, 1, 3600004, "1:00:00.004"},
        {1e-9, 60, 1, 1, 61001, "1:01.001"},                   // never finer than a millisecond
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondsPerPixel << " s per pixel");
        const RulerScale scale = chooseRulerScale(c.secondsPerPixel, 80, c.totalSeconds);
        EXPECT_EQ(scale.stepMs, c.stepMs);
        EXPECT_EQ(scale.minorMs, c.minorMs);
        EXPECT_EQ(rulerLabel(c.labelAt, scale), c.label);
        // Labels at least 80 px apart, and the next finer step would crowd them.
        EXPECT_GE(scale.stepMs / 1000.0 / c.secondsPerPixel, 80 * (1 - 1e-9));
    }
}

TEST(TimeRuler, TicksFallOnWholeStepsInsideTheView)
{
    EXPECT_EQ(rulerTicks(4.9995, 5.0105, 5), (std::vector<int64_t>{5000, 5005, 5010}));
    EXPECT_EQ(rulerTicks(0, 180, 60000), (std::vector<int64_t>{0, 60000, 120000, 180000}));
    EXPECT_EQ(rulerTicks(59.9, 60.2, 1000), (std::vector<int64_t>{60000}));
    EXPECT_TRUE(rulerTicks(5, 4, 1000).empty());
    EXPECT_TRUE(rulerTicks(0, 10, 0).empty());
}
