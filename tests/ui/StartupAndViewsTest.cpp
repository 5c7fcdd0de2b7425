// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up state, the view switch, closing, the dark look and the window's texts.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "ui/AppDelegate.h"
#include "ui/SegmentedControl.h"
#include "waveform/TimeField.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::localized;

TEST_F(MainWindowTest, StartsInTheEmptyCutter)
{
    // The checks run on the window as the fixture hands it over, with no click or file first, so
    // they pin the defaults that the later tests start from.
    MainWindowController& c = *controller;
    EXPECT_TRUE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_FALSE(widget<QWidget>("JoinerView")->isVisible());
    EXPECT_EQ(widget<SegmentedControl>("mButtonSeg")->selectedSegment(), 0);
    EXPECT_EQ(widget<SegmentedControl>("mButtonSeg")->labelForSegment(0), localized("mp3jq"));
    EXPECT_EQ(widget<SegmentedControl>("mButtonSeg")->labelForSegment(1), localized("mp3hb"));
    EXPECT_TRUE(widget<QPushButton>("mButCutConvert")->isVisible());
    EXPECT_FALSE(widget<QPushButton>("mButJoinConvert")->isVisible());
    EXPECT_EQ(widget<QPushButton>("mButCutConvert")->text(), localized("start"));

    EXPECT_FALSE(c.mFileLoaded);
    EXPECT_FALSE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_FALSE(widget<QToolButton>("mButCutStop")->isEnabled());
    // Being disabled is not enough: the buttons must also carry the separate inactive pictures.
    // The active and pause pictures are only checked for having loaded, since nothing shows them
    // yet.
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playInactive));
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutStop")->icon(), c.cutter().playback().icons().stopInactive));
    EXPECT_FALSE(c.cutter().playback().icons().playActive.isNull());
    EXPECT_FALSE(c.cutter().playback().icons().pause.isNull());
    EXPECT_EQ(widget<QLineEdit>("mTextPlayedTime")->text(), "00:00:00.000");

    EXPECT_FALSE(wave()->isVisible());
    // The start and end fields refuse both focus and typing as long as no file is open.
    for (QLineEdit* field : {widget<QLineEdit>("mTextStartPoint"), widget<QLineEdit>("mTextEndPoint")}) {
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(field->isReadOnly());
    }
    EXPECT_TRUE(widget<QLabel>("mImageViewBgTitle")->isVisible());
    EXPECT_FALSE(widget<QLabel>("mImageViewBgTitle")->pixmap().isNull());
    // isHidden looks at the label's own flag, whereas isVisible would also need every parent to be
    // on screen, and the joiner view is not shown at this point.
    EXPECT_FALSE(widget<QLabel>("mImageViewBgTitleJoin")->isHidden());
    EXPECT_TRUE(widget<QLineEdit>("mTextOutput")->text().isEmpty());

    // Addresses are compared, not contents: both lists are empty at start, so comparing their
    // contents could not tell which one is current.
    EXPECT_EQ(&FileLists::fileArray(), &FileLists::cutArray());
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_EQ(wave()->getPlayerStatus(), STATUS_READY);
}

TEST_F(MainWindowTest, SwitchingToTheJoinerStopsPlaybackAndBackRestoresTheCutter)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    // Opening a file starts playback. Without this check, the stop expected after the switch would
    // prove little.
    ASSERT_EQ(status(), STATUS_PLAYING);
    // Both texts are kept from before the switch, so the return to the cutter is compared with
    // what the user last saw.
    const QString start = widget<TimeField>("mTextStartPoint")->text();
    const QString end = widget<TimeField>("mTextEndPoint")->text();

    clickSegment(1);
    EXPECT_EQ(status(), STATUS_STOPPED);
    EXPECT_FALSE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_TRUE(widget<QWidget>("JoinerView")->isVisible());
    EXPECT_TRUE(widget<QTableView>("mTableView")->isVisible());
    // The segment decides which list fileArray refers to. The loaded flag follows that list, so it
    // drops to false here although the cutter's file is still held, as the size check further down
    // shows.
    EXPECT_EQ(&FileLists::fileArray(), &FileLists::joinArray());
    EXPECT_FALSE(c.mFileLoaded);
    EXPECT_FALSE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_FALSE(widget<QToolButton>("mButCutStop")->isEnabled());
    EXPECT_TRUE(widget<QLabel>("mImageViewBgTitleJoin")->isVisible());
    EXPECT_TRUE(widget<QPushButton>("mButJoinConvert")->isVisible());
    EXPECT_FALSE(widget<QPushButton>("mButCutConvert")->isVisible());
    EXPECT_FALSE(widget<QLineEdit>("mTextFileName")->isVisible());
    EXPECT_EQ(FileLists::cutArray().size(), 1u);

    // Going back needs no second opening: the kept cut list is enough to restore the loaded flag,
    // the buttons, the wave and both points. Playback does not resume, and the played time starts
    // from zero.
    clickSegment(0);
    EXPECT_TRUE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_FALSE(widget<QWidget>("JoinerView")->isVisible());
    EXPECT_TRUE(c.mFileLoaded);
    EXPECT_TRUE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_TRUE(widget<QToolButton>("mButCutStop")->isEnabled());
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playActive));
    EXPECT_FALSE(widget<QLabel>("mImageViewBgTitle")->isVisible());
    EXPECT_EQ(widget<QLineEdit>("mTextPlayedTime")->text(), "00:00:00.000");
    EXPECT_TRUE(wave()->isVisible());
    EXPECT_EQ(widget<TimeField>("mTextStartPoint")->text(), start);
    EXPECT_EQ(widget<TimeField>("mTextEndPoint")->text(), end);
    EXPECT_TRUE(widget<QLineEdit>("mTextFileName")->isVisible());
    EXPECT_TRUE(widget<QPushButton>("mButCutConvert")->isVisible());
    EXPECT_FALSE(widget<QPushButton>("mButJoinConvert")->isVisible());
}

TEST_F(MainWindowTest, ReselectingTheShownSegmentKeepsTheViewAndRefreshesTheLoadedState)
{
    // The first click selects the segment that is already selected, with no file open, so the
    // refresh must leave the loaded flag false.
    MainWindowController& c = *controller;
    clickSegment(0);
    EXPECT_TRUE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_FALSE(widget<QWidget>("JoinerView")->isVisible());
    EXPECT_FALSE(c.mFileLoaded);

    // The second click repeats the selection. The count below would be 2 if the joiner were put
    // into the layout again, or if the cutter were left in it.
    clickSegment(1);
    clickSegment(1);
    EXPECT_TRUE(widget<QWidget>("JoinerView")->isVisible());
    EXPECT_FALSE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_EQ(widget<QWidget>("mCurView")->layout()->count(), 1);
}

TEST_F(MainWindowTest, ALabelMatchingNeitherViewOnlyRefreshesTheLoadedState)
{
    // The view is chosen by the segment's label and not by its index. With segment 1 renamed, the
    // click matches neither view, so the cutter and its list stay current.
    widget<SegmentedControl>("mButtonSeg")->setLabel(QStringLiteral("elsewhere"), 1);
    clickSegment(1);
    EXPECT_TRUE(widget<QWidget>("CutterView")->isVisible());
    EXPECT_EQ(&FileLists::fileArray(), &FileLists::cutArray());
}

TEST_F(MainWindowTest, JoinerMarkedLoadedWithoutAnyCutterFileDoesNotFail)
{
    MainWindowController& c = *controller;
    clickSegment(1);
    // The flag is forced by hand while both lists are empty, a state that clicking alone does not
    // give. The buttons and the background title must follow the flag without reading a first
    // cutter file.
    c.setFileLoaded(true);
    EXPECT_TRUE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_FALSE(widget<QLabel>("mImageViewBgTitleJoin")->isVisible());
}

TEST_F(MainWindowTest, ClosingTheMainWindowQuitsTheApplication)
{
    // The close is queued so that it happens inside exec below. Quitting has no effect before the
    // event loop runs, so a direct call here would leave exec waiting.
    QTimer::singleShot(0, controller->window(), [this] { controller->window()->close(); });
    // Only a safety net so a broken close cannot hang the suite; it goes with the test, since
    // firing later it would end whatever event loop a later test runs.
    QObject safetyNet;
    // Exit code 99 sets a timeout apart from a normal quit, which returns 0.
    QTimer::singleShot(10000, &safetyNet, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(MainWindowTest, EveryWindowTurnsDarkWhenItBecomesActive)
{
    AppDelegate delegate;
    // The delegate has to be launched before the other window is activated, and it must stay alive
    // until the check.
    delegate.applicationDidFinishLaunching();
    QWidget other;
    // Giving the window a palette of its own keeps it from simply showing whatever the application
    // palette holds.
    other.setPalette(QApplication::style()->standardPalette());
    other.show();
    other.activateWindow();
    // Activation is reported by the window system some time after the request, so the test has to
    // let events run until it arrives.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(platform::hasDarkAppearance(&other));
}

TEST_F(MainWindowTest, SpaceTogglesPlaybackAndTooltipsNameTheShortcuts)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    ASSERT_EQ(status(), STATUS_PLAYING);
    c.window()->activateWindow();
    // Shortcuts are only delivered to an active window, so the key presses wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.window()));
    // The same key has to work both ways, from playing to paused and back.
    QTest::keyClick(c.window(), Qt::Key_Space);
    EXPECT_EQ(status(), STATUS_PAUSED);
    QTest::keyClick(c.window(), Qt::Key_Space);
    EXPECT_EQ(status(), STATUS_PLAYING);

    // The shortcut texts are built in the platform's own notation, so the comparison holds where
    // keys are written differently. The tooltip only has to contain them, as it may carry other
    // words.
    const QString space = QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText);
    const QString open = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    const QString playTip = widget<QToolButton>("mButCutPlay")->toolTip();
    const QString addTip = widget<QToolButton>("mButCutAdd")->toolTip();
    EXPECT_TRUE(playTip.contains(space)) << playTip.toStdString();
    EXPECT_TRUE(addTip.contains(open)) << addTip.toStdString();
}

TEST_F(MainWindowTest, CtrlOOpensTheCutterPanelAndCtrlQQuits)
{
    QMainWindow* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    {
        // The responder is told to cancel before the key press, so the panel has its answer when
        // it opens. The block ends the responder's life before the quit is tried.
        platform::OpenPanelResponder panel;
        panel.cancel();
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(panel.requests().size(), 1u);
    }
    // As with closing, the key press is queued so that the quit reaches a running event loop.
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    // Only a safety net so a missing shortcut cannot hang the suite (gone with the test).
    QObject safetyNet;
    QTimer::singleShot(10000, &safetyNet, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

namespace {

QSet<QString> keysOfEnglishTable()
{
    // The path starts at SPLICER_SOURCE_DIR. If that is unset or the table cannot be opened, the
    // result is an empty set, which the caller must check for.
    QFile table(qEnvironmentVariable("SPLICER_SOURCE_DIR") + "/resources/translations/splicer_en.ts");
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> keys;
    // Captures what stands between the quotes of each message id, so a line with <message
    // id="start" adds the key start.
    const QRegularExpression id(QStringLiteral("<message id=\"([^\"]+)\""));
    for (const auto& match : id.globalMatch(QString::fromUtf8(table.readAll())))
        keys.insert(match.captured(1));
    return keys;
}

QStringList textsOf(QWidget* root)
{
    QStringList texts;
    // findChildren goes through all levels and also returns hidden widgets, but not the root
    // itself, which is why the window title is added after the loop.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        texts << w->toolTip();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* field = qobject_cast<QLineEdit*>(w))
            texts << field->text() << field->placeholderText();
        // Actions are not widgets, so the search above does not find them and their texts are read
        // through the menu that holds them.
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            texts << menu->title();
            for (QAction* action : menu->actions())
                texts << action->text() << action->toolTip();
        }
    }
    texts << root->windowTitle();
    // A null QString equals an empty one, so this drops every blank text, such as the tooltips
    // that were never set.
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST_F(MainWindowTest, NoTextOfTheWindowIsARawKey)
{
    const QSet<QString> keys = keysOfEnglishTable();
    // An unread or badly parsed table would give few or no keys, and every check below would then
    // pass without testing anything.
    ASSERT_GT(keys.size(), 20);
    // With a file open, the fields that are empty at start have texts to check too.
    openThroughPanel(media("cbr.mp3"));
    // The layout holds one view at a time, so each segment is selected in turn to bring its texts
    // into the window.
    for (int segment : {0, 1}) {
        clickSegment(segment);
        for (const QString& text : textsOf(controller->window()))
            EXPECT_FALSE(keys.contains(text)) << "raw key shown: " << text.toStdString();
    }
}
