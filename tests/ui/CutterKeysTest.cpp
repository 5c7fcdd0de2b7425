// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's keys through the real window, as a new user presses them: open a file, move the
// playhead, mark the span, cut; and zooming the strip in the window.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/ModalSession.h"
#include "player/PreviewPlayer.h"
#include "waveform/TimeField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {

class CutterKeysTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    }

    // A key as the window gets it, wherever the focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
            QTest::keyClick(target, key, modifiers);
        }
    }

    QString text(const char* field) const { return widget<QLineEdit>(field)->text(); }

    QTemporaryDir out;
};

} // namespace

// The user's own clicks: the folder is typed first, then the mouse goes to Stop. The click takes
// the focus out of the folder field, so the keys mark the span instead of typing into it.
TEST_F(CutterKeysTest, ANewUserTypesAFolderClicksStopMarksASpanWithTheKeysAndCutsIt)
{
    openThroughPanel(media("long10min.mp3"));
    ASSERT_TRUE(controller->mFileLoaded);
    auto* output = widget<QLineEdit>("mTextOutput");
    QTest::mouseClick(output, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), output);
    QTest::keyClicks(output, out.path());
    QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), wave()) << "the strip holds the focus after a click on a button";
    press(Qt::Key_Right, Qt::NoModifier, 5);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:05.000") << "the time shows as the playhead moves";
    press(Qt::Key_I);
    EXPECT_EQ(text("mTextStartPoint"), "00:00:05.000");
    press(Qt::Key_Right, Qt::NoModifier, 3);
    press(Qt::Key_Right, Qt::ShiftModifier, 25);
    press(Qt::Key_O);
    EXPECT_EQ(text("mTextEndPoint"), "00:00:08.250");
    EXPECT_EQ(text("mTextClipTime"), "00:00:03.250");
    EXPECT_EQ(output->text(), out.path()) << "no key went into the folder field";

    // [ and ] go back to the marks; a key typed in a text field stays there.
    press(Qt::Key_BracketLeft);
    EXPECT_NEAR(wave()->player()->currentTime(), 5.0, 1e-6);
    press(Qt::Key_BracketRight);
    EXPECT_NEAR(wave()->player()->currentTime(), 8.25, 1e-6);
    QTest::mouseClick(output, Qt::LeftButton);
    press(Qt::Key_Home);
    EXPECT_NEAR(wave()->player()->currentTime(), 8.25, 1e-6) << "Home moved the caret, not the playhead";
    EXPECT_EQ(output->text(), out.path());

    platform::AlertResponder alerts;
    platform::ModalSessionObserver progress({});
    QTest::mouseClick(widget<QPushButton>("mButCutConvert"), Qt::LeftButton);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"long10min(00:00:05.000-00:00:08.250).mp3"});
    EXPECT_EQ(output->text(), out.path());
}

// Return or Escape ends an edit in a time field or the folder field and hands the keys back; a
// time that reads as one is written out in full and the span follows it.
TEST_F(CutterKeysTest, ReturnOrEscapeInATextFieldHandsTheKeysBackToTheStrip)
{
    openThroughPanel(media("long10min.mp3"));
    QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
    const struct {
        const char* field;
        Qt::Key key;
        const char* typed;
        const char* shown;
    } edits[] = {
        {"mTextEndPoint", Qt::Key_Enter, "00:00:0x", "00:00:0"}, // no time: left for Start to refuse
        {"mTextEndPoint", Qt::Key_Escape, "00:01:02.5", "00:01:02.005"},
        {"mTextStartPoint", Qt::Key_Return, "::7.", "00:00:07.000"},
        {"mTextOutput", Qt::Key_Return, "/tmp/cuts", "/tmp/cuts"},
        {"mTextOutput", Qt::Key_Escape, "/tmp/more", "/tmp/more"},
    };
    for (const auto& edit : edits) {
        auto* field = widget<QLineEdit>(edit.field);
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, edit.typed);
        press(edit.key);
        EXPECT_EQ(field->text(), edit.shown) << edit.typed;
        EXPECT_EQ(QApplication::focusWidget(), wave()) << edit.field << " " << edit.typed;
    }
    // A click on the strip takes the focus out of a field too.
    QTest::mouseClick(widget<QLineEdit>("mTextOutput"), Qt::LeftButton);
    QTest::mouseClick(wave(), Qt::LeftButton, {}, QPoint(wave()->width() / 2, wave()->waveArea().center().y()));
    EXPECT_EQ(QApplication::focusWidget(), wave());
    QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
    EXPECT_NEAR(wave()->leftVal() * wave()->viewRange().total(), 7.0, 1e-3) << "the span follows the fields";
    EXPECT_NEAR(wave()->rightVal() * wave()->viewRange().total(), 62.005, 1e-3);
    press(Qt::Key_Right);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:01.000") << "the keys act again";
}

// Every place the playhead goes shows in the played time at once, and the length label is the
// probe's: for an MP3 with an encoder's header the stream claims 31 ms more than a gapless
// decoder plays, and the strip counts in what is played, as the end field does.
TEST_F(CutterKeysTest, ThePlayedTimeFollowsThePlayheadAndTheLengthIsTheProbes)
{
    openThroughPanel(media("cbr.mp3")); // 10 s of audio, with a LAME header
    PreviewPlayer* player = wave()->player();
    ASSERT_GT(player->duration(), 10.02) << "the stream's length holds the encoder's delay and padding";
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() > 0.7; })); // several reports came
    EXPECT_EQ(text("mTextEndPoint"), "00:00:10.000");
    EXPECT_EQ(text("mTextTotalTime"), "00:00:10.000");
    EXPECT_NE(text("mTextPlayedTime"), "00:00:00.000");

    QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:00.000");
    press(Qt::Key_End);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:10.000");
    EXPECT_FLOAT_EQ(wave()->playProgress(), 1.f) << "the playhead stands at the strip's right end";
    press(Qt::Key_Home);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:00.000");
    press(Qt::Key_Right, Qt::ShiftModifier, 3);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:00.030");
    QTest::mouseClick(wave(), Qt::LeftButton, {}, QPoint(wave()->width() / 2, wave()->waveArea().center().y()));
    EXPECT_EQ(text("mTextPlayedTime"), WaveformStrip::timeToString(float(player->currentTime())));
    EXPECT_NEAR(player->currentTime(), 5.0, 0.1);
    // The player's own reports say the same, a report at the beginning included.
    QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:00.000");
    EXPECT_EQ(text("mTextTotalTime"), "00:00:10.000");
}

TEST_F(CutterKeysTest, ShiftPPlaysTheTwoSecondsBeforeTheStartThenFromTheEnd)
{
    openThroughPanel(media("long10min.mp3"));
    widget<QToolButton>("mButCutStop")->click();
    press(Qt::Key_Right, Qt::NoModifier, 5);
    press(Qt::Key_I);
    press(Qt::Key_Right, Qt::NoModifier, 30);
    press(Qt::Key_O); // 5 s to 35 s
    press(Qt::Key_P, Qt::ShiftModifier);
    PreviewPlayer* player = wave()->player();
    EXPECT_NEAR(player->currentTime(), 3.0, 0.05);
    EXPECT_EQ(wave()->getPlayerStatus(), STATUS_PLAYING);
    // Never inside the span: from before the start it goes on at the end, then pauses.
    double seen = 0;
    ASSERT_TRUE(waitUntil([&] {
        seen = player->currentTime();
        EXPECT_TRUE(seen < 5.5 || seen >= 35.0) << seen;
        return wave()->getPlayerStatus() != STATUS_PLAYING;
    }));
    EXPECT_GE(seen, 36.5);
    EXPECT_LT(seen, 38.0);
}

TEST_F(CutterKeysTest, ZoomingInAndOutInTheWindowKeepsThePointUnderThePointer)
{
    openThroughPanel(media("long10min.mp3"));
    WaveformStrip* strip = wave();
    const QPointF at(strip->width() * 0.37, strip->height() / 2.0);
    const double pinned = strip->viewRange().timeAt(at.x());
    for (int delta : {120, 120, 120, -120, 360, -240}) {
        QWheelEvent wheel(at, strip->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip, &wheel);
        EXPECT_NEAR(strip->viewRange().timeAt(at.x()), pinned, 1e-9) << delta;
    }
    EXPECT_NEAR(strip->viewRange().span(), strip->viewRange().total() / 8, 1e-9); // three notches in, net
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(strip->viewRange().isWhole());
}

TEST_F(CutterKeysTest, EveryCutterControlHasAnAccessibleName)
{
    for (const char* name : {"mButCutPlay", "mButCutStop", "mButCutStart", "mButCutEnd", "mButCutClip", "mButCutAdd",
                             "mButCutRemove", "mButCutHelp"})
        EXPECT_FALSE(widget<QToolButton>(name)->accessibleName().isEmpty()) << name;
    for (const char* name : {"mTextStartPoint", "mTextEndPoint", "mTextClipTime", "mTextPlayedTime", "mTextTotalTime"})
        EXPECT_FALSE(widget<QLineEdit>(name)->accessibleName().isEmpty()) << name;
    EXPECT_FALSE(wave()->accessibleName().isEmpty());
    EXPECT_FALSE(wave()->accessibleDescription().isEmpty());
}
