// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the strip: where the playhead stands and what the shading covers.
#include <QImage>
#include <gtest/gtest.h>

#include "waveform/WaveGeometry.h"
#include "waveform/WaveformStrip.h"

namespace {

// The shading is a translucent yellow: strong red and green, little blue.
bool isShaded(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.red() > 150 && c.green() > 150 && c.blue() < 120;
}

QImage render(WaveformStrip& view)
{
    return view.grab().toImage();
}

} // namespace

TEST(StripGeometry, PlayheadTruncatesToWholePoints)
{
    EXPECT_EQ(wavegeometry::playheadX(0.3337f, 600), 200); // 200.22
    EXPECT_EQ(wavegeometry::playheadX(0.0f, 600), 0);
    EXPECT_EQ(wavegeometry::playheadX(1.0f, 600), 600);
    // A file of unknown length: the playhead stays at the start.
    EXPECT_EQ(wavegeometry::playheadX(std::nanf(""), 600), 0);
}

TEST(StripGeometry, ShadingLiesOutsideTheSpanOnTheBottomEdge)
{
    const auto rects = wavegeometry::shadeRects(0.25f, 0.75f, 400, 50, 30);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects[0], QRectF(0, 20, 100, 30));
    EXPECT_EQ(rects[1], QRectF(300, 20, 100, 30));

    EXPECT_TRUE(wavegeometry::shadeRects(-1, -1, 400, 50, 50).isEmpty()); // before any file
    EXPECT_TRUE(wavegeometry::shadeRects(0, 0, 400, 50, 50).isEmpty());   // right after opening
    EXPECT_TRUE(wavegeometry::shadeRects(0, 1, 400, 50, 50).isEmpty());   // end anchor at the end
}

TEST(StripDrawing, NewStripShowsNoShading)
{
    WaveformStrip view;
    view.resize(400, 40);
    EXPECT_EQ(view.getPlayerStatus(), STATUS_READY);
    EXPECT_EQ(view.leftVal(), -1);
    EXPECT_EQ(view.rightVal(), -1);
    const QImage image = render(view);
    for (int x = 0; x < 400; x += 20)
        EXPECT_FALSE(isShaded(image, x, 20)) << "x " << x;
}

TEST(StripDrawing, ShadesLeftOfStartAndRightOfEnd)
{
    WaveformStrip view;
    view.resize(400, 40);
    view.setAnchorRightAt(0.75f);
    view.setAnchorLeftAt(0.25f);
    const QImage image = render(view);
    EXPECT_TRUE(isShaded(image, 10, 20));
    EXPECT_TRUE(isShaded(image, 95, 20));
    EXPECT_FALSE(isShaded(image, 110, 20));
    EXPECT_FALSE(isShaded(image, 290, 20));
    EXPECT_TRUE(isShaded(image, 305, 20));
    EXPECT_TRUE(isShaded(image, 395, 20));
}

TEST(StripDrawing, PlayheadAndShadingKeepTheHeightOfTheFirstDrawing)
{
    WaveformStrip view;
    view.resize(400, 40);
    view.setAnchorRightAt(0.5f);
    view.setAnchorLeftAt(0.25f);
    render(view);
    EXPECT_EQ(view.knobHeight(), 40);
    if (view.knobSize().isValid()) {
        EXPECT_EQ(view.knobSize().height(), 40);
    }

    view.resize(400, 100);
    const QImage image = render(view);
    EXPECT_EQ(view.knobHeight(), 40);
    EXPECT_TRUE(isShaded(image, 350, 80));  // bottom 40 points
    EXPECT_FALSE(isShaded(image, 350, 30)); // above them
}

// With split points Start writes the parts: the span's shading steps back (still there, fainter)
// and the strip says what Start writes; without points both come back as they were.
TEST(StripDrawing, TheSpansShadingStepsBackWhileThereAreSplitPoints)
{
    WaveformStrip view;
    view.resize(400, 40);
    view.setAnchorRightAt(0.75f);
    view.setAnchorLeftAt(0.25f);
    const auto tinted = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > c.blue() + 25;
    };
    SplitMarks marks;
    marks.points = {MarkTime::fromMs(500)};
    marks.durationMs = 1000;
    marks.caption = QStringLiteral("Start writes the parts");
    view.setSplitMarks(marks);
    QImage image = render(view);
    EXPECT_FALSE(isShaded(image, 60, 10));
    EXPECT_TRUE(tinted(image, 60, 10));
    EXPECT_FALSE(tinted(image, 150, 10)); // inside the span
    const QRect corner(0, 20, 200, 20);
    marks.caption.clear();
    view.setSplitMarks(marks);
    EXPECT_NE(render(view).copy(corner), image.copy(corner)) << "the caption shows in the lower left corner";

    view.setSplitMarks(SplitMarks());
    image = render(view);
    EXPECT_TRUE(isShaded(image, 60, 10));
}
