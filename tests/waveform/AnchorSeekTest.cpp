// SPDX-License-Identifier: GPL-3.0-or-later
// Cut anchors from the play position and from fractions, and seeking by click, on a
// 200 s file held paused at chosen positions.
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "player/PreviewPlayer.h"
#include "tests/waveform/WaveformTestSupport.h"

namespace {

// Each test gets its own strip with the file open and the player paused, so a position set by a
// test stays put until the test reads it.
class Anchors : public ::testing::Test {
protected:
    void SetUp() override
    {
        strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath("silence200.flac")));
        ASSERT_TRUE(strip.view.player()->isOpen()) << strip.view.player()->errorString().toStdString();
        // The expected fractions and times are worked out from exactly 200 s: 50 s is 0.25 of the
        // file, and one percent is 2 s.
        ASSERT_NEAR(strip.view.player()->duration(), 200.0, 1e-6);
        strip.view.pauseAudio();
    }

    // Holds the paused player at `seconds`.
    void at(double seconds) { strip.view.player()->seekToTime(qint64(seconds * 1e9)); }

    // sendEvent delivers the press before it returns, so callers can check the player straight
    // away. No release is sent, so the press alone has to do the seeking.
    void click(int x)
    {
        const QPointF point(x, 10);
        QMouseEvent press(QEvent::MouseButtonPress, point, strip.view.mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip.view, &press);
    }

    WiredStrip strip;
};

} // namespace

TEST_F(Anchors, OpeningResetsBothAnchorsToZero)
{
    EXPECT_EQ(strip.view.leftVal(), 0);
    EXPECT_EQ(strip.view.rightVal(), 0);
}

// Each step: play position, which anchor is set, then the anchors, the three fields and the
// returned seconds. Crossing moves the other anchor to its end of the file.
TEST_F(Anchors, CrossingTableFromThePlayPosition)
{
    // The rows run on one strip, each starting from the anchors the row before left. At 20 s the
    // end becomes 0.1, which lies before the start at 0.5, so the start falls to 0. At 180 s the
    // start becomes 0.9, past that end, so the end goes to 1.
    const struct {
        double position;
        bool left;
        float leftVal, rightVal;
        const char *start, *end, *clip;
        float returned;
    } steps[] = {
        {50, true, 0.25f, 1.0f, "00:00:50.000", "00:03:20.000", "00:02:30.000", 50},
        {150, false, 0.25f, 0.75f, "00:00:50.000", "00:02:30.000", "00:01:40.000", 150},
        {100, true, 0.5f, 0.75f, "00:01:40.000", "00:02:30.000", "00:00:50.000", 100},
        {20, false, 0.0f, 0.1f, "00:00:00.000", "00:00:20.000", "00:00:20.000", 20},
        {180, true, 0.9f, 1.0f, "00:03:00.000", "00:03:20.000", "00:00:20.000", 180},
        {0, false, 0.0f, 0.0f, "00:00:00.000", "00:00:00.000", "00:00:00.000", 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.position << (s.left ? " set start" : " set end"));
        at(s.position);
        // Both setters take the paused position and return it in seconds, whichever anchor they
        // had to push away.
        const float returned = s.left ? strip.view.setAnchorLeft() : strip.view.setAnchorRight();
        EXPECT_FLOAT_EQ(returned, s.returned);
        EXPECT_FLOAT_EQ(strip.view.leftVal(), s.leftVal);
        EXPECT_FLOAT_EQ(strip.view.rightVal(), s.rightVal);
        EXPECT_EQ(strip.start.text().toStdString(), s.start);
        EXPECT_EQ(strip.end.text().toStdString(), s.end);
        EXPECT_EQ(strip.clip.text().toStdString(), s.clip);
    }
}

TEST_F(Anchors, FractionsClampAfterTheCrossingTest)
{
    // The end is put at 0.5 so that 1.2 crosses it and sends it to 1. The start is then stored as
    // 1, but the value returned is 1.2 times 200 s, which is 240.
    strip.view.setAnchorRightAt(0.5f);
    EXPECT_FLOAT_EQ(strip.view.setAnchorLeftAt(1.2f), 240.0f); // the fraction given, times the duration
    EXPECT_FLOAT_EQ(strip.view.leftVal(), 1.0f);
    EXPECT_FLOAT_EQ(strip.view.rightVal(), 1.0f);

    EXPECT_FLOAT_EQ(strip.view.setAnchorRightAt(1.5f), 200.0f); // after clamping
    EXPECT_FLOAT_EQ(strip.view.rightVal(), 1.0f);
    EXPECT_FLOAT_EQ(strip.view.leftVal(), 1.0f); // compared with 1.5 before clamping: no crossing
}

TEST_F(Anchors, FractionsWriteNoField)
{
    // These marker texts could not come from a time, so any write to the fields would show.
    strip.start.setText("s");
    strip.end.setText("e");
    strip.view.setAnchorLeftAt(0.3f);
    // 0.2 lies before the start at 0.3, so the crossing rule applies here as well and the start
    // drops to 0.
    strip.view.setAnchorRightAt(0.2f);
    EXPECT_EQ(strip.start.text(), "s");
    EXPECT_EQ(strip.end.text(), "e");
    EXPECT_FLOAT_EQ(strip.view.leftVal(), 0.0f);
    EXPECT_FLOAT_EQ(strip.view.rightVal(), 0.2f);
}

TEST_F(Anchors, ClickSeeksWithinTheInsetStrip)
{
    // A width of 612 less an inset of 6 on each side leaves 600 pixels for 200 s. A click at x 306
    // is (306 - 6) / 600, half of the file, or 100 s.
    strip.view.resize(612, 40);
    const struct { int x; double seconds; } clicks[] = {
        {6, 0}, {306, 100}, {606, 200},
        {3, 0},   // fraction -0.005: before the start, the player stays at 0
        {610, 200}, // past the end, the player stays at the end
    };
    for (const auto& c : clicks) {
        // Going back to 50 s before each click means a click that does nothing cannot pass on the
        // position left by the one before.
        at(50);
        click(c.x);
        EXPECT_NEAR(strip.view.player()->currentTime(), c.seconds, 1e-6) << "x " << c.x;
    }
}

TEST_F(Anchors, ClickMovesNoAnchorAndEndsClipPlay)
{
    strip.view.resize(612, 40);
    // With the end set first, neither call crosses the other anchor.
    strip.view.setAnchorRightAt(0.75f);
    strip.view.setAnchorLeftAt(0.25f);
    // Clip play has to be requested first: it is what makes the next call start at the start
    // anchor, 0.25 of 200 s, even though both arguments are 0.
    strip.view.setPlayClipTime(true);
    strip.view.playAudioWithClipTime(0, 0);
    EXPECT_EQ(strip.view.playingType(), 1);
    EXPECT_NEAR(strip.view.player()->currentTime(), 50.0, 1e-6); // the start anchor
    click(306);
    EXPECT_EQ(strip.view.playingType(), 0);
    EXPECT_FLOAT_EQ(strip.view.leftVal(), 0.25f);
    EXPECT_FLOAT_EQ(strip.view.rightVal(), 0.75f);
}

TEST_F(Anchors, ClipPlayWithoutClipRequestPlaysOnFromWhereItIs)
{
    strip.view.setAnchorRightAt(0.2f);
    strip.view.setAnchorLeftAt(0.1f);
    at(50);
    strip.view.playAudioWithClipTime(0, 0); // setPlayClipTime was never called
    // The player is running by now, so half a second of progress is allowed. Clip play would have
    // jumped to the start anchor at 20 s, far outside that margin.
    EXPECT_NEAR(strip.view.player()->currentTime(), 50.0, 0.5);
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
}

TEST_F(Anchors, AnchorWritesAreNotUserEdits)
{
    // The recorder has to exist before the anchors are set. Both calls do write the time fields,
    // and those writes must not be announced the way typing is.
    NotificationRecorder edits("onTextDidChangeNotify");
    at(50);
    strip.view.setAnchorLeft();
    strip.view.setAnchorRight();
    EXPECT_TRUE(edits.objects.isEmpty());
}

TEST(AnchorsWithoutFile, ClickBeforeAnyFileOnlyEndsClipPlay)
{
    // No file is opened, so there is no player, and each call below has to cope with that.
    WaveformStrip view;
    view.resize(612, 40);
    view.setPlayClipTime(true);
    view.playAudioWithClipTime(0, 0);
    const QPointF point(306, 10);
    QMouseEvent press(QEvent::MouseButtonPress, point, view.mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    // Clip play was requested and started above without a player, and the click must still end it,
    // though there is nothing to seek.
    EXPECT_EQ(view.playingType(), 0);
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.fileDuration(QUrl()), 0.0f);
}
