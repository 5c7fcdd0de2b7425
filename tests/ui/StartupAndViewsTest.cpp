// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up state, the view switch, closing, the dark look and the window's texts.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "ui/AppDelegate.h"
#include "ui/SegmentedControl.h"
#include "waveform/cTextField.h"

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
    MainWindowController& c = *controller;
    EXPECT_TRUE(c.mCutterView->isVisible());
    EXPECT_FALSE(c.mJoinerView->isVisible());
    EXPECT_EQ(c.mButtonSeg->selectedSegment(), 0);
    EXPECT_EQ(c.mButtonSeg->labelForSegment(0), localized("mp3jq"));
    EXPECT_EQ(c.mButtonSeg->labelForSegment(1), localized("mp3hb"));
    EXPECT_TRUE(c.mButCutConvert->isVisible());
    EXPECT_FALSE(c.mButJoinConvert->isVisible());
    EXPECT_EQ(c.mButCutConvert->text(), localized("start"));

    EXPECT_FALSE(c.mFileLoaded);
    EXPECT_FALSE(c.cutter().mButCutPlay->isEnabled());
    EXPECT_FALSE(c.cutter().mButCutStop->isEnabled());
    EXPECT_TRUE(sameIcon(c.cutter().mButCutPlay->icon(), c.cutter().mImagePlayUnactive));
    EXPECT_TRUE(sameIcon(c.cutter().mButCutStop->icon(), c.cutter().mImageStopUnactive));
    EXPECT_FALSE(c.cutter().mImagePlayActive.isNull());
    EXPECT_FALSE(c.cutter().mImagePause.isNull());
    EXPECT_EQ(c.cutter().mTextPlayedTime->text(), "00:00:00.000");

    EXPECT_FALSE(wave()->isVisible());
    for (QLineEdit* field : {static_cast<QLineEdit*>(c.cutter().mTextStartPoint), static_cast<QLineEdit*>(c.cutter().mTextEndPoint)}) {
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(field->isReadOnly());
    }
    EXPECT_TRUE(c.cutter().mImageViewBgTitle->isVisible());
    EXPECT_FALSE(c.cutter().mImageViewBgTitle->pixmap().isNull());
    EXPECT_FALSE(c.mImageViewBgTItleJoin->isHidden());
    EXPECT_TRUE(c.mTextOutput->text().isEmpty());

    EXPECT_EQ(&CommonAction::fileArray(), &CommonAction::cutArray());
    EXPECT_TRUE(CommonAction::cutArray().empty());
    EXPECT_EQ(wave()->getPlayerStatus(), STATUS_READY);
}

TEST_F(MainWindowTest, SwitchingToTheJoinerStopsPlaybackAndBackRestoresTheCutter)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    ASSERT_EQ(status(), STATUS_PLAYING);
    const QString start = c.cutter().mTextStartPoint->text();
    const QString end = c.cutter().mTextEndPoint->text();

    clickSegment(1);
    EXPECT_EQ(status(), STATUS_STOPPED);
    EXPECT_FALSE(c.mCutterView->isVisible());
    EXPECT_TRUE(c.mJoinerView->isVisible());
    EXPECT_TRUE(c.mTableView->isVisible());
    EXPECT_EQ(&CommonAction::fileArray(), &CommonAction::joinArray());
    EXPECT_FALSE(c.mFileLoaded);
    EXPECT_FALSE(c.cutter().mButCutPlay->isEnabled());
    EXPECT_FALSE(c.cutter().mButCutStop->isEnabled());
    EXPECT_TRUE(c.mImageViewBgTItleJoin->isVisible());
    EXPECT_TRUE(c.mButJoinConvert->isVisible());
    EXPECT_FALSE(c.mButCutConvert->isVisible());
    EXPECT_FALSE(c.mTextFileName->isVisible());
    EXPECT_EQ(CommonAction::cutArray().size(), 1u);

    clickSegment(0);
    EXPECT_TRUE(c.mCutterView->isVisible());
    EXPECT_FALSE(c.mJoinerView->isVisible());
    EXPECT_TRUE(c.mFileLoaded);
    EXPECT_TRUE(c.cutter().mButCutPlay->isEnabled());
    EXPECT_TRUE(c.cutter().mButCutStop->isEnabled());
    EXPECT_TRUE(sameIcon(c.cutter().mButCutPlay->icon(), c.cutter().mImagePlayActive));
    EXPECT_FALSE(c.cutter().mImageViewBgTitle->isVisible());
    EXPECT_EQ(c.cutter().mTextPlayedTime->text(), "00:00:00.000");
    EXPECT_TRUE(wave()->isVisible());
    EXPECT_EQ(c.cutter().mTextStartPoint->text(), start);
    EXPECT_EQ(c.cutter().mTextEndPoint->text(), end);
    EXPECT_TRUE(c.mTextFileName->isVisible());
    EXPECT_TRUE(c.mButCutConvert->isVisible());
    EXPECT_FALSE(c.mButJoinConvert->isVisible());
}

TEST_F(MainWindowTest, ReselectingTheShownSegmentKeepsTheViewAndRefreshesTheLoadedState)
{
    MainWindowController& c = *controller;
    clickSegment(0);
    EXPECT_TRUE(c.mCutterView->isVisible());
    EXPECT_FALSE(c.mJoinerView->isVisible());
    EXPECT_FALSE(c.mFileLoaded);

    clickSegment(1);
    clickSegment(1);
    EXPECT_TRUE(c.mJoinerView->isVisible());
    EXPECT_FALSE(c.mCutterView->isVisible());
    EXPECT_EQ(c.mCurView->layout()->count(), 1);
}

TEST_F(MainWindowTest, ALabelMatchingNeitherViewOnlyRefreshesTheLoadedState)
{
    MainWindowController& c = *controller;
    c.mButtonSeg->setLabel(QStringLiteral("elsewhere"), 1);
    clickSegment(1);
    EXPECT_TRUE(c.mCutterView->isVisible());
    EXPECT_EQ(&CommonAction::fileArray(), &CommonAction::cutArray());
}

TEST_F(MainWindowTest, JoinerMarkedLoadedWithoutAnyCutterFileDoesNotFail)
{
    MainWindowController& c = *controller;
    clickSegment(1);
    c.setFileLoaded(true);
    EXPECT_TRUE(c.cutter().mButCutPlay->isEnabled());
    EXPECT_FALSE(c.mImageViewBgTItleJoin->isVisible());
}

TEST_F(MainWindowTest, ClosingTheMainWindowQuitsTheApplication)
{
    QTimer::singleShot(0, controller->mMainWindow, [this] { controller->mMainWindow->close(); });
    // Only a safety net so a broken close cannot hang the suite; it goes with the test, since
    // firing later it would end whatever event loop a later test runs.
    QObject safetyNet;
    QTimer::singleShot(10000, &safetyNet, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(MainWindowTest, EveryWindowTurnsDarkWhenItBecomesActive)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    QWidget other;
    other.setPalette(QApplication::style()->standardPalette());
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(platform::hasDarkAppearance(&other));
}

TEST_F(MainWindowTest, SpaceTogglesPlaybackAndTooltipsNameTheShortcuts)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    ASSERT_EQ(status(), STATUS_PLAYING);
    c.mMainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.mMainWindow));
    QTest::keyClick(c.mMainWindow, Qt::Key_Space);
    EXPECT_EQ(status(), STATUS_PAUSED);
    QTest::keyClick(c.mMainWindow, Qt::Key_Space);
    EXPECT_EQ(status(), STATUS_PLAYING);

    const QString space = QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText);
    const QString open = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    EXPECT_TRUE(c.cutter().mButCutPlay->toolTip().contains(space)) << c.cutter().mButCutPlay->toolTip().toStdString();
    EXPECT_TRUE(c.cutter().mButCutAdd->toolTip().contains(open)) << c.cutter().mButCutAdd->toolTip().toStdString();
}

TEST_F(MainWindowTest, CtrlOOpensTheCutterPanelAndCtrlQQuits)
{
    QMainWindow* window = controller->mMainWindow;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    {
        platform::OpenPanelResponder panel;
        panel.cancel();
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(panel.requests().size(), 1u);
    }
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    // Only a safety net so a missing shortcut cannot hang the suite (gone with the test).
    QObject safetyNet;
    QTimer::singleShot(10000, &safetyNet, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

namespace {

QSet<QString> keysOfEnglishTable()
{
    QFile table(qEnvironmentVariable("SPLICER_SOURCE_DIR") + "/resources/translations/splicer_en.ts");
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> keys;
    const QRegularExpression id(QStringLiteral("<message id=\"([^\"]+)\""));
    for (const auto& match : id.globalMatch(QString::fromUtf8(table.readAll())))
        keys.insert(match.captured(1));
    return keys;
}

QStringList textsOf(QWidget* root)
{
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        texts << w->toolTip();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* field = qobject_cast<QLineEdit*>(w))
            texts << field->text() << field->placeholderText();
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            texts << menu->title();
            for (QAction* action : menu->actions())
                texts << action->text() << action->toolTip();
        }
    }
    texts << root->windowTitle();
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST_F(MainWindowTest, NoTextOfTheWindowIsARawKey)
{
    const QSet<QString> keys = keysOfEnglishTable();
    ASSERT_GT(keys.size(), 20);
    openThroughPanel(media("cbr.mp3"));
    for (int segment : {0, 1}) {
        clickSegment(segment);
        for (const QString& text : textsOf(controller->mMainWindow))
            EXPECT_FALSE(keys.contains(text)) << "raw key shown: " << text.toStdString();
    }
}
