// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming the strip through the widget, offscreen: the wheel and the keys around the pointer
// and the playhead, the scroll bar and the overview, a click in a zoomed view, the waveform at
// a sample per pixel, and what assistive tools are told.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

#include "player/PreviewPlayer.h"
#include "tests/waveform/WaveformTestSupport.h"
#include "waveform/PeaksLoader.h"
#include "waveform/RangePeaksLoader.h"

namespace {

// gap.flac: 12 s at 44.1 kHz; a 440 Hz tone, silent from 4 s to 6 s, loud from 9 s.
class StripZoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        strip.view.resize(800, 160);
        strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath("gap.flac")));
        strip.view.pauseAudio();
        ASSERT_TRUE(waitUntil([&] { return strip.view.peaks()->complete(); }));
        ASSERT_NEAR(strip.view.viewRange().total(), 12.0, 1e-3);
    }

    void wheel(double x, int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(x, 80);
        QWheelEvent event(at, strip.view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&strip.view, &event);
    }

    void press(double x, double y)
    {
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseButtonPress, at, strip.view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&strip.view, &event);
    }

    // Holds the paused player at `seconds` and waits until the playhead shows it.
    void playheadAt(double seconds)
    {
        strip.view.player()->seekToTime(qint64(seconds * 1e9));
        ASSERT_TRUE(waitUntil([&] { return std::abs(strip.view.playProgress() * 12.0 - seconds) < 0.01; }));
    }

    const ViewRange& view() { return strip.view.viewRange(); }

    WiredStrip strip;
};

// How many pixels of the strip's bar colour one column of the waveform has, and their mean y.
std::pair<int, double> bar(const QImage& image, int x, const QRect& wave)
{
    int n = 0;
    double sum = 0;
    for (int y = wave.top(); y <= wave.bottom(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 150 && c.red() < 80) {
            ++n;
            sum += y;
        }
    }
    return {n, n ? sum / n : 0};
}

} // namespace

TEST_F(StripZoom, CtrlWheelZoomsAroundThePointerDownToASamplePerPixelAndCtrlZeroFits)
{
    double pinned = view().timeAt(200);
    for (int notch = 0; notch < 30; ++notch) {
        wheel(200, 120, Qt::ControlModifier);
        ASSERT_NEAR(view().timeAt(200), pinned, 1e-9) << "notch " << notch;
    }
    EXPECT_DOUBLE_EQ(view().span(), 800.0 / 44100) << "one sample per pixel at most";
    wheel(200, -120 * 3, Qt::ControlModifier);
    EXPECT_NEAR(view().span(), 8 * 800.0 / 44100, 1e-12);
    EXPECT_NEAR(view().timeAt(200), pinned, 1e-9);

    QTest::keyClick(&strip.view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(view().isWhole());
    EXPECT_TRUE(strip.view.scrollBar()->isHidden());
}

TEST_F(StripZoom, CtrlPlusAndMinusZoomAroundThePlayhead)
{
    playheadAt(7.5);
    const double x = view().xAt(7.5);
    QTest::keyClick(&strip.view, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&strip.view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(view().span(), 3.0, 1e-9);
    EXPECT_NEAR(view().xAt(7.5), x, 1e-6);
    QTest::keyClick(&strip.view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view().span(), 6.0, 1e-9);
    EXPECT_NEAR(view().xAt(7.5), x, 1e-6);
}

TEST(StripZoomKeys, WorkWhereverTheFocusIsInTheWindow)
{
    QWidget window;
    QLineEdit field(&window);
    WaveformStrip view(&window);
    view.setGeometry(0, 30, 800, 160);
    view.openAudioURL(QUrl::fromLocalFile(mediaPath("gap.flac")));
    view.pauseAudio();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(view.viewRange().span(), 6.0, 1e-6);
    QTest::keyClick(&field, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(view.viewRange().isWhole());
    EXPECT_TRUE(field.text().isEmpty());
    view.stopAudio();
}

TEST_F(StripZoom, TheWheelTheScrollBarAndTheOverviewMoveAlong)
{
    strip.view.zoomAround(0, 4); // 0..3 s
    QScrollBar* bar = strip.view.scrollBar();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);

    wheel(400, -120, Qt::NoModifier); // an eighth of the strip later
    EXPECT_NEAR(view().start(), 3.0 / 8, 1e-9);
    EXPECT_EQ(bar->value(), 100);

    bar->setValue(bar->maximum());
    EXPECT_NEAR(view().end(), 12.0, 1e-9);

    // The overview stands for the whole file: a press centres the view where it lands.
    press(400, 3);
    EXPECT_NEAR(view().start() + view().span() / 2, 6.0, 1e-9);
    EXPECT_EQ(strip.view.playProgress(), 0.0f) << "the overview moves the view, not the playhead";
}

TEST_F(StripZoom, WhilePlayingTheViewFollowsThePlayheadUntilScrolledAway)
{
    strip.view.zoomAround(0, 16); // 0..0.75 s
    strip.view.playAudio();
    ASSERT_TRUE(waitUntil([&] { return view().start() > 0; }));
    const double playhead = strip.view.playProgress() * 12.0;
    EXPECT_LE(view().start(), playhead + 1e-4); // the playhead is a float fraction of the length
    EXPECT_GT(view().end(), playhead);
    strip.view.scrollBar()->setValue(strip.view.scrollBar()->maximum()); // to the end of the file
    const double played = strip.view.playProgress() * 12.0;
    ASSERT_TRUE(waitUntil([&] { return strip.view.playProgress() * 12.0 > played + 0.8; }));
    EXPECT_DOUBLE_EQ(view().end(), 12.0) << "the view stays where the user put it";
    strip.view.stopAudio();
}

TEST_F(StripZoom, AClickInAZoomedViewSeeksToTheTimeUnderIt)
{
    strip.view.zoomAround(400, 64);
    const double target = view().timeAt(123);
    press(123, 100);
    ASSERT_TRUE(waitUntil([&] { return std::abs(strip.view.player()->currentTime() - target) < 0.0005; }))
        << strip.view.player()->currentTime() << " for " << target;
    // And the playhead is drawn where the click was.
    ASSERT_TRUE(waitUntil([&] { return std::abs(view().xAt(strip.view.playProgress() * 12.0) - 123) < 1; }));
}

TEST_F(StripZoom, ASamplePerPixelShowsTheWaveItselfOnceItsStretchIsDecoded)
{
    playheadAt(10);
    for (int step = 0; step < 9; ++step) // 12 s / 2^9 over 800 px: about one sample per pixel
        QTest::keyClick(&strip.view, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return strip.view.finePeaks()->latest() && !strip.view.finePeaks()->busy(); }));
    const QImage image = strip.view.grab().toImage();
    const QRect wave = strip.view.waveArea();
    // 440 Hz at 44.1 kHz: a period is about 100 samples, so each column is a dot on the curve
    // and the dots rise and fall with it; the whole file's buckets (10 ms, over four periods)
    // would draw one tall band in every column instead.
    double lowest = wave.bottom(), highest = wave.top();
    int tallest = 0;
    const double playhead = view().xAt(10);
    for (int x = 0; x < 800; x += 3) {
        if (std::abs(x - playhead) < 12)
            continue; // the playhead image
        const auto [height, centre] = bar(image, x, wave);
        ASSERT_GT(height, 0) << "x " << x;
        tallest = std::max(tallest, height);
        lowest = std::min(lowest, centre);
        highest = std::max(highest, centre);
    }
    EXPECT_LT(tallest, wave.height() / 8);
    EXPECT_GT(highest - lowest, wave.height() / 2);
}

TEST_F(StripZoom, AssistiveToolsHearThePlayheadTheSpanAndTheView)
{
    QAccessibleInterface* strip_ = QAccessible::queryAccessibleInterface(&strip.view);
    ASSERT_TRUE(strip_);
    EXPECT_FALSE(strip_->text(QAccessible::Name).isEmpty());
    strip.view.setAnchorRightAt(0.75f);
    strip.view.setAnchorLeftAt(0.25f);
    playheadAt(6);
    strip.view.zoomAround(0, 4);
    const QString text = strip_->text(QAccessible::Description);
    // Playhead of duration, the span, and the stretch in view.
    for (const char* time : {"00:00:06.000", "00:00:12.000", "00:00:03.000", "00:00:09.000", "00:00:00.000"})
        EXPECT_TRUE(text.contains(time)) << time << " in " << text.toStdString();
}
