// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's play, stop, set-start, set-end and play-span buttons.
#include "tests/ui/MainWindowFixture.h"

#include "model/TimeCode.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "player/PreviewPlayer.h"
#include "waveform/TimeField.h"

#include <QLineEdit>
#include <QToolButton>

using platform::localized;

namespace {
// The player seeks in nanoseconds but reports its position in seconds. The 64-bit type matters: 3
// s is 3000000000, too large for a 32-bit int.
constexpr qint64 kNanosecondsPerSecond = 1000000000;

// Times shown after a float round trip may be a millisecond short (they truncate).
int32_t shownMs(const QLineEdit* field)
{
    return parseSpecificStringToMs(field->text().toStdString());
}
} // namespace

// The methods are called directly because a disabled button would swallow the click, and it is
// their own check for a loaded file that is tested. Both anchors stay at -1, their value before a
// file is opened.
TEST_F(MainWindowTest, ControlsDoNothingWithNothingLoaded)
{
    MainWindowController& c = *controller;
    c.cutter().playback().playOrPause();
    c.cutter().playback().stopOrRewind();
    c.cutter().playback().markStart();
    c.cutter().playback().markEnd();
    c.cutter().playback().playSpan();
    EXPECT_EQ(status(), STATUS_READY);
    EXPECT_EQ(wave()->leftVal(), -1.f);
    EXPECT_EQ(wave()->rightVal(), -1.f);
    EXPECT_TRUE(widget<TimeField>("mTextStartPoint")->text().isEmpty());
    EXPECT_FALSE(wave()->playClipFlag());
}

// Opening a file starts it, so the first click pauses and the second resumes. Stop differs from
// pause in that it also rewinds, and the next click plays from there.
TEST_F(MainWindowTest, PlayTogglesPauseAndStopReturnsToTheBeginning)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));

    widget<QToolButton>("mButCutPlay")->click();
    EXPECT_EQ(status(), STATUS_PAUSED);
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playActive));
    EXPECT_EQ(widget<QToolButton>("mButCutPlay")->toolTip(), localized("bf"));

    widget<QToolButton>("mButCutPlay")->click();
    EXPECT_EQ(status(), STATUS_PLAYING);
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().pause));
    EXPECT_EQ(widget<QToolButton>("mButCutPlay")->toolTip(), localized("zanting"));

    widget<QToolButton>("mButCutStop")->click();
    EXPECT_EQ(status(), STATUS_STOPPED);
    // The exact comparison holds because stop puts the position back to zero rather than near it.
    EXPECT_EQ(wave()->player()->currentTime(), 0.0);
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playActive));
    EXPECT_EQ(widget<QToolButton>("mButCutPlay")->toolTip(), localized("zanting"));

    widget<QToolButton>("mButCutPlay")->click();
    EXPECT_EQ(status(), STATUS_PLAYING);
}

TEST_F(MainWindowTest, TheEndOfTheFileStopsWithThePlayImage)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    // The end is announced by hand instead of playing the file through. The notification carries
    // the strip's own player, which tells whose playback has finished.
    platform::NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("playFinished"), QVariant::fromValue<QObject*>(wave()->player()));
    EXPECT_EQ(status(), STATUS_STOPPED);
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playActive));
    EXPECT_EQ(widget<QToolButton>("mButCutPlay")->toolTip(), localized("zanting"));
}

TEST_F(MainWindowTest, CutPointsComeFromThePlayPositionAndTheSpanPlays)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    // Pausing first keeps the position still, so each mark is taken where the seek put it.
    widget<QToolButton>("mButCutPlay")->click();
    ASSERT_EQ(status(), STATUS_PAUSED);

    wave()->player()->seekToTime(3 * kNanosecondsPerSecond);
    widget<QToolButton>("mButCutStart")->click();
    EXPECT_NEAR(shownMs(widget<TimeField>("mTextStartPoint")), 3000, 2);
    // Anchors are fractions of the duration: 3 s of about 10 s puts the left one near 0.3, while
    // the right one stays at 1, the end of the file.
    EXPECT_GT(wave()->leftVal(), 0.f);
    EXPECT_EQ(wave()->rightVal(), 1.f);

    wave()->player()->seekToTime(7 * kNanosecondsPerSecond);
    widget<QToolButton>("mButCutEnd")->click();
    EXPECT_NEAR(shownMs(widget<TimeField>("mTextEndPoint")), 7000, 2);
    // The clip length follows from the two marks: 7000 - 3000 = 4000 ms.
    EXPECT_NEAR(shownMs(widget<QLineEdit>("mTextClipTime")), 4000, 2);
    EXPECT_LT(wave()->rightVal(), 1.f);

    widget<QToolButton>("mButCutClip")->click();
    EXPECT_EQ(status(), STATUS_PLAYING);
    EXPECT_TRUE(wave()->playClipFlag());
    EXPECT_EQ(wave()->playingType(), 1);
    // The last seek left the player at 7 s, so a position near 3 s shows that the span plays from
    // its start mark. The tolerance leaves room for what has played since the click.
    EXPECT_NEAR(wave()->player()->currentTime(), 3.0, 0.05);
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().pause));
}
