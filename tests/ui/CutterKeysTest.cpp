// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's keys through the real window, as a new user presses them: open a file, move the
// playhead, mark the span, cut; and zooming the strip in the window.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/ModalSession.h"
#include "player/PreviewPlayer.h"
#include "waveform/cTextField.h"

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

TEST_F(CutterKeysTest, ANewUserMarksASpanWithTheKeysAndCutsIt)
{
    openThroughPanel(media("long10min.mp3"));
    ASSERT_TRUE(controller->mFileLoaded);
    widget<QToolButton>("mButCutStop")->click();
    press(Qt::Key_Right, Qt::NoModifier, 5);
    EXPECT_EQ(text("mTextPlayedTime"), "00:00:05.000") << "the time shows as the playhead moves";
    press(Qt::Key_I);
    EXPECT_EQ(text("mTextStartPoint"), "00:00:05.000");
    press(Qt::Key_Right, Qt::NoModifier, 3);
    press(Qt::Key_Right, Qt::ShiftModifier, 25);
    press(Qt::Key_O);
    EXPECT_EQ(text("mTextEndPoint"), "00:00:08.250");
    EXPECT_EQ(text("mTextClipTime"), "00:00:03.250");

    // [ and ] go back to the marks; a key typed in a text field stays there.
    press(Qt::Key_BracketLeft);
    EXPECT_NEAR(wave()->player()->currentTime(), 5.0, 1e-6);
    press(Qt::Key_BracketRight);
    EXPECT_NEAR(wave()->player()->currentTime(), 8.25, 1e-6);
    auto* output = widget<QLineEdit>("mTextOutput");
    output->setFocus();
    QTest::keyClicks(output, out.path());
    press(Qt::Key_Home);
    EXPECT_NEAR(wave()->player()->currentTime(), 8.25, 1e-6) << "Home moved the caret, not the playhead";
    EXPECT_EQ(output->text(), out.path());

    platform::AlertResponder alerts;
    platform::ModalSessionObserver progress({});
    widget<QPushButton>("mButCutConvert")->click();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"long10min(00:00:05.000-00:00:08.250).mp3"});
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
    customViewWaveForm* strip = wave();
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
    for (const char* name : {"mTextStartPoint", "mTextEndPoint", "mTextClipTime", "mTextPlayedTime", "mTextPlayedTime_1"})
        EXPECT_FALSE(widget<QLineEdit>(name)->accessibleName().isEmpty()) << name;
    EXPECT_FALSE(wave()->accessibleName().isEmpty());
    EXPECT_FALSE(wave()->accessibleDescription().isEmpty());
}
