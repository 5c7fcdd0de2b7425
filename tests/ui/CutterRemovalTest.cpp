// SPDX-License-Identifier: GPL-3.0-or-later
// Removing a stretch of a recording in the cutter: I, O, X and Start write the rest as one file
// without re-encoding (MP3 exactly, most of its frames copied); the choice between a file per part
// and one file is remembered; AAC is refused with the line that says why, and nothing is written.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "tests/engine/EngineTestSupport.h"
#include "ui/CutterSplits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using platform::localized;
using PartsOutput = CutterSplits::PartsOutput;

namespace {

class CutterRemovalTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    }

    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
            QTest::keyClick(target, key);
        }
    }

    // Opens the file and marks seconds `from` to `to` with the keys, then presses X.
    void markForRemoval(const char* file, int from, int to)
    {
        openThroughPanel(media(file));
        QTest::mouseClick(widget<QToolButton>("mButCutStop"), Qt::LeftButton);
        press(Qt::Key_Right, from);
        press(Qt::Key_I);
        press(Qt::Key_Right, to - from);
        press(Qt::Key_O);
        press(Qt::Key_X);
    }

    // Start, with the folder set; the alerts are answered with OK and returned.
    std::vector<platform::AlertRequest> start()
    {
        widget<QLineEdit>("mTextOutput")->setText(out.path());
        platform::AlertResponder alerts;
        platform::ModalSessionObserver progress({});
        widget<QPushButton>("mButCutConvert")->click();
        return alerts.requests();
    }

    CutterSplits& splits() { return controller->cutter().splits(); }
    QComboBox* choice() { return widget<QComboBox>("mSplitOutput"); }

    QTemporaryDir out;
};

long sampleOf(long ms, int rate) { return std::lround(double(ms) * rate / 1000); }

} // namespace

// The advert from 2 s to 5 s goes: X leaves it out as one undoable edit and chooses one file;
// the written file is the source without those samples, every other one the source's.
TEST_F(CutterRemovalTest, AnAdvertMarkedWithIAndOIsRemovedByXAndStartToTheSample)
{
    markForRemoval("gap.flac", 2, 5);
    const SplitPlan& plan = splits().editor().plan();
    ASSERT_EQ(plan.partCount(), 3);
    EXPECT_EQ(plan.part(1).startMs, 2000);
    EXPECT_EQ(plan.part(1).endMs, 5000);
    EXPECT_EQ((std::vector<bool>{plan.part(0).ticked, plan.part(1).ticked, plan.part(2).ticked}),
              (std::vector<bool>{true, false, true}));
    EXPECT_EQ(splits().partsOutput(), PartsOutput::TickedAsOne);
    EXPECT_EQ(widget<QPushButton>("mButCutConvert")->text(), localized("xrdfdyg").arg(2));
    EXPECT_EQ(wave()->splitMarks().caption, localized("fgxrmsyg"));
    splits().undo();
    EXPECT_FALSE(splits().editor().hasPoints()) << "the points and the untick are one edit";
    splits().redo();
    ASSERT_EQ(plan.partCount(), 3);

    const auto alerts = start();
    const QString written = out.filePath("gap(edited).flac");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().message, localized("jqcg") + "\n\n" + written);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"gap(edited).flac"});
    const InterleavedAudio source = decodeAllChannels(media("gap.flac").toStdString());
    const InterleavedAudio edited = decodeAllChannels(written.toStdString());
    const size_t from = size_t(sampleOf(2000, source.rate)) * size_t(source.channels);
    const size_t to = size_t(sampleOf(5000, source.rate)) * size_t(source.channels);
    std::vector<float> expected(source.samples.begin(), source.samples.begin() + long(from));
    expected.insert(expected.end(), source.samples.begin() + long(to), source.samples.end());
    EXPECT_EQ(edited.rate, source.rate);
    ASSERT_EQ(edited.samples.size(), expected.size());
    EXPECT_TRUE(edited.samples == expected) << "a sample differs from the source's";
}

// A span reaching the file's end leaves no point there; a span that is the whole file, or one
// already left out, changes nothing.
TEST_F(CutterRemovalTest, XAtTheEndsOfTheFileAddsOnlyThePointsInsideIt)
{
    openThroughPanel(media("gap.flac"));
    const int32_t length = int32_t(controller->cutter().mDurationValue);
    EXPECT_FALSE(splits().removeSpan(0, length)) << "nothing would be left";
    EXPECT_FALSE(splits().editor().hasPoints());
    ASSERT_TRUE(splits().removeSpan(9000, length));
    const SplitPlan& plan = splits().editor().plan();
    ASSERT_EQ(plan.partCount(), 2);
    EXPECT_FALSE(plan.part(1).ticked);
    EXPECT_TRUE(plan.part(1).end.isEnd());
    EXPECT_FALSE(splits().removeSpan(9000, length)) << "already left out";
    EXPECT_EQ(splits().editor().undoStack()->count(), 1);
}

// Each way, the next window (the next session) offers the choice last made.
TEST_F(CutterRemovalTest, TheChoiceOfOneFileOrAFileEachIsRemembered)
{
    EXPECT_EQ(splits().partsOutput(), PartsOutput::EachAsFile) << "a new user's choice";
    for (PartsOutput chosen : {PartsOutput::TickedAsOne, PartsOutput::EachAsFile}) {
        choice()->setCurrentIndex(int(chosen));
        controller.reset();
        controller = std::make_unique<MainWindowController>();
        controller->showWindow();
        EXPECT_EQ(splits().partsOutput(), chosen);
        EXPECT_EQ(choice()->currentText(),
                  localized(chosen == PartsOutput::TickedAsOne ? "gxyggwj" : "fgdgwj"));
    }
}

// An MP3 loses the marked second exactly, and the end of the run says what was copied.
TEST_F(CutterRemovalTest, AnMp3LosesTheSpanExactly)
{
    markForRemoval("cbr.mp3", 1, 2);
    ASSERT_EQ(splits().partsOutput(), PartsOutput::TickedAsOne);
    const auto done = start();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].message.contains("copied")) << done[0].message.toStdString();
    const QString written = out.filePath("cbr(edited).mp3");
    ASSERT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"cbr(edited).mp3"});
    const InterleavedAudio source = decodeAllChannels(media("cbr.mp3").toStdString());
    EXPECT_EQ(decodeAllChannels(written.toStdString()).frames(), source.frames() - size_t(source.rate));
}

// AAC cannot be spliced without re-encoding: Start says so, naming the file, and writes nothing.
TEST_F(CutterRemovalTest, AnAacFileAsOneFileIsRefusedWithTheReasonAndNothingIsWritten)
{
    markForRemoval("tone.m4a", 1, 2);
    ASSERT_EQ(splits().partsOutput(), PartsOutput::TickedAsOne);
    const auto refused = start();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused[0].message.startsWith(localized("ygbnxr") + "\n\n" + media("tone.m4a") + ": "))
        << refused[0].message.toStdString();
    EXPECT_TRUE(refused[0].message.contains("AAC"));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}
