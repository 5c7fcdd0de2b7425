// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's view range: zooming keeps the time under the pointer where it is, the view stays
// inside the file and above one sample per pixel, scrolling and following the playhead.
#include <cmath>
#include <gtest/gtest.h>

#include "waveform/ViewRange.h"

namespace {

// A 10-minute file at 44.1 kHz across 1000 pixels.
ViewRange tenMinutes()
{
    ViewRange view;
    view.reset(600, 44100, 1000);
    return view;
}

} // namespace

TEST(ViewRange, ZoomKeepsTheTimeUnderThePointWhereItIs)
{
    const struct { double x; double factor; } steps[] = {
        {250, 4}, {999, 2}, {0.5, 8}, {500, 10}, {731.25, 0.5}, {100, 1 / 1.5},
    };
    ViewRange view = tenMinutes();
    view.zoomAround(500, 16); // away from both ends, so no step is held back by them
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "x " << s.x << " factor " << s.factor);
        const double pinned = view.timeAt(s.x);
        const double span = view.span();
        view.zoomAround(s.x, s.factor);
        EXPECT_NEAR(view.timeAt(s.x), pinned, 1e-9);
        EXPECT_NEAR(view.xAt(pinned), s.x, 1e-6);
        EXPECT_NEAR(view.span(), span / s.factor, 1e-9);
    }
}

TEST(ViewRange, LimitsAreTheWholeFileAndOneSamplePerPixel)
{
    ViewRange view = tenMinutes();
    EXPECT_TRUE(view.isWhole());
    EXPECT_DOUBLE_EQ(view.secondsPerPixel(), 0.6);

    view.zoomAround(400, 1e12);
    EXPECT_DOUBLE_EQ(view.span(), 1000.0 / 44100);
    EXPECT_NEAR(view.timeAt(1) - view.timeAt(0), 1.0 / 44100, 1e-12);

    view.zoomAround(400, 1e-12);
    EXPECT_TRUE(view.isWhole());
    EXPECT_EQ(view.start(), 0);

    // Zooming out near an end, the view stops at the file's edge rather than keep the point.
    view.zoomAround(1000, 4); // 450..600
    view.zoomAround(900, 0.5);
    EXPECT_DOUBLE_EQ(view.end(), 600);
    EXPECT_DOUBLE_EQ(view.span(), 300);
    view.fit();
    view.zoomAround(0, 4); // 0..150
    view.zoomAround(100, 0.5);
    EXPECT_EQ(view.start(), 0);
    view.fit();
    EXPECT_TRUE(view.isWhole());

    // Unknown length: nothing to zoom; a sample rate learnt later pulls a deep zoom back.
    ViewRange unknown;
    unknown.reset(std::nan(""), 0, 1000);
    unknown.zoomAround(500, 4);
    EXPECT_EQ(unknown.span(), 0);
    ViewRange noRate;
    noRate.reset(600, 0, 1000);
    noRate.zoomAround(500, 1e9);
    noRate.setSampleRate(8000);
    EXPECT_DOUBLE_EQ(noRate.span(), 1000.0 / 8000);
}

TEST(ViewRange, ScrollAndFollowStayInsideTheFile)
{
    ViewRange view = tenMinutes();
    view.zoomAround(0, 10); // 60 s in view from 0
    view.scrollByPixels(500);
    EXPECT_DOUBLE_EQ(view.start(), 30);
    view.scrollByPixels(-1e6);
    EXPECT_EQ(view.start(), 0);
    view.scrollByPixels(1e9);
    EXPECT_DOUBLE_EQ(view.start(), 540);

    view.setStart(100);
    view.follow(130); // in view: nothing moves
    EXPECT_DOUBLE_EQ(view.start(), 100);
    view.follow(160.5); // past the right edge: the next page starts there
    EXPECT_DOUBLE_EQ(view.start(), 160.5);
    view.follow(10); // before the view, after a seek back
    EXPECT_DOUBLE_EQ(view.start(), 10);
    view.follow(599);
    EXPECT_DOUBLE_EQ(view.end(), 600);
}

TEST(ViewRange, AWiderStripShowsMoreAtTheSameZoom)
{
    ViewRange view = tenMinutes();
    view.setWidth(2000);
    EXPECT_TRUE(view.isWhole()) << "a whole view stays whole";
    view.zoomAround(1000, 10);
    const double perPixel = view.secondsPerPixel();
    const double start = view.start();
    view.setWidth(1000);
    EXPECT_DOUBLE_EQ(view.secondsPerPixel(), perPixel);
    EXPECT_DOUBLE_EQ(view.start(), start);
}
