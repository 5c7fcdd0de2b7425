// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window over real runs of the engine: the end reports, the cancel question,
// the close button, and the statuses copied back to the records; and a split's parts run as
// one series under it.
#include "tests/ui/MainWindowFixture.h"

#include "engine/ConversionContext.h"
#include "engine/cut/EngineError.h"
#include "engine/cut/Transcoder.h"
#include "model/ConversionWorker.h"
#include "model/MessageKeys.h"
#include "model/PartSeries.h"
#include "model/SplitPlan.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "ui/ProgressWindowController.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using platform::localized;

namespace {

// Runs conversions of the file loaded in the cutter under the real progress window, then checks
// the returned phase, the alerts, the bars and labels, and the files left in a temporary folder.
// One fixture starts single runs; the one built on it splits the loaded file into three parts and
// puts its own function in the engine's place, so that a test can hold a part, fail it or wait for
// a cancel. Showing the window blocks until the run is over, so a test acts on it from a callback
// inside the modal session.
class ProgressWindowTest : public MainWindowTest {
protected:
    ProgressWindowController& converter() { return controller->progressWindowController(); }

    // Leaves the span unset; a test that wants only a stretch of the file sets it on the returned
    // request.
    RunRequest cutTo(const QString& name)
    {
        RunRequest info;
        info.setIsCutter(1);
        info.setFullPath(out.filePath(name).toStdString());
        return info;
    }

    // Runs `info` with `onShown` acting inside the modal session.
    RunPhase run(const RunRequest& info, platform::ModalSessionObserver::Started onShown = {})
    {
        // The callback refers to locals of this call, so the observer must not outlive it. Its
        // count is copied to `sessions` before it goes.
        platform::ModalSessionObserver observer([&](QWidget* window) {
            shownWindow = window;
            if (onShown)
                onShown(window);
        });
        const RunPhase phase = converter().showProgressWindow(info);
        sessions = observer.sessionsStarted();
        return phase;
    }

    // Hidden files are listed too, so a leftover temporary with a dot name would be noticed.
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir out;
    QWidget* shownWindow = nullptr;
    int sessions = 0;
};

// Answers the cancel question in turn with each of `answers`, the reports with OK.
class Answers : public platform::AlertResponder {
public:
    // The base is constructed before `answers_` and `next_`, so the lambda may read them only once
    // an alert comes in, after construction.
    explicit Answers(std::vector<int> answers = {})
        : AlertResponder([this](const platform::AlertRequest& r) {
              // When the answers run out, the question gets the default button as well, which is
              // "No": the run goes on.
              if (r.message == localized("task") && next_ < answers_.size())
                  return answers_[next_++];
              return int(platform::AlertDefaultReturn);
          }),
          answers_(std::move(answers))
    {
    }

private:
    std::vector<int> answers_;
    size_t next_ = 0;
};

} // namespace

TEST_F(ProgressWindowTest, ASuccessfulRunReportsOnceAndTicksTheFileOff)
{
    openThroughPanel(media("cbr.mp3"));
    // Ticked by hand, so that the cleared tick at the end is the run's doing.
    FileLists::cutArray().front()->setIsSelected(1);
    Answers alerts;

    RunRequest info = cutTo("cut.mp3");
    info.setSpan(MarkTime::fromMs(1000), MarkTime::fromMs(3000));
    EXPECT_EQ(run(info), RunPhase::Succeeded);

    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(shownWindow, widget<QWidget>("ProgressWindow"));
    // The window is hidden and not destroyed, so its bars and label can still be read below.
    EXPECT_FALSE(widget<QWidget>("ProgressWindow")->isVisible());
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, localized("wc"));
    EXPECT_EQ(alerts.requests()[0].message, localized("jqcg") + "\n\n" + out.filePath("cut.mp3"));
    EXPECT_EQ(alerts.requests()[0].defaultButton, "OK");
    EXPECT_EQ(written(), QStringList{"cut.mp3"});
    const ListedFile& record = *FileLists::cutArray().front();
    EXPECT_EQ(record.conversionState(), 1);
    EXPECT_EQ(record.isSelected(), 0);
    EXPECT_EQ(widget<QProgressBar>("totalProgress")->value(), 100);
    EXPECT_EQ(widget<QProgressBar>("singleProgress")->value(), 100);
    EXPECT_EQ(widget<QLabel>("totalTxt")->text(),
              QStringLiteral("1 %1 1 %2").arg(localized("wjwczg"), localized("wj1")));
}

TEST_F(ProgressWindowTest, CancelAsksFirstAndNoKeepsTheRunGoing)
{
    // A long file keeps the run going while both questions are asked and answered.
    openThroughPanel(media("long10min.mp3"));
    Answers alerts({platform::AlertDefaultReturn, platform::AlertAlternateReturn});
    bool stillUpAfterNo = false;
    const RunPhase phase = run(cutTo("cut.mp3"), [&](QWidget* window) {
        widget<QPushButton>("btCancel")->click(); // "No"
        // Read between the two clicks: the first returns once its question is answered, and after
        // "No" the window must still be up with a button that works.
        stillUpAfterNo = window->isVisible() && widget<QPushButton>("btCancel")->isEnabled();
        widget<QPushButton>("btCancel")->click(); // "Yes"
    });

    EXPECT_TRUE(stillUpAfterNo);
    EXPECT_EQ(phase, RunPhase::Cancelled);
    ASSERT_EQ(alerts.requests().size(), 2u); // the two questions; a cancel is not reported
    for (const platform::AlertRequest& question : alerts.requests()) {
        EXPECT_TRUE(question.title.isEmpty());
        EXPECT_EQ(question.defaultButton, "No");
        EXPECT_EQ(question.alternateButton, "Yes");
    }
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

TEST_F(ProgressWindowTest, TheWindowsCloseButtonCancelsWithoutAQuestion)
{
    openThroughPanel(media("long10min.mp3"));
    // No answers are given, because none should be needed: the object is here to record that
    // neither a question nor a report came up.
    Answers alerts;
    EXPECT_EQ(run(cutTo("cut.mp3"), [](QWidget* window) { window->close(); }), RunPhase::Cancelled);
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

TEST_F(ProgressWindowTest, AFailureReportsTheEnginesReason)
{
    // The file has to exist while the cutter opens it and be gone when the run starts, so that the
    // failure comes from the engine and not from the add.
    QTemporaryDir in;
    const QString source = in.filePath("gone.mp3");
    ASSERT_TRUE(QFile::copy(media("cbr.mp3"), source));
    openThroughPanel(source);
    ASSERT_TRUE(QFile::remove(source));
    Answers alerts;

    EXPECT_EQ(run(cutTo("cut.mp3")), RunPhase::Failed);

    ASSERT_EQ(alerts.requests().size(), 1u);
    const QString message = alerts.requests()[0].message;
    EXPECT_TRUE(alerts.requests()[0].title.isEmpty());
    EXPECT_TRUE(message.startsWith(localized("jqsb"))) << message.toStdString();
    // The report is the message, two line ends and the reason. The 2 covers those line ends, so
    // the text has to go on past them.
    EXPECT_GT(message.size(), localized("jqsb").size() + 2) << "no reason given";
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

namespace {

// A split of the loaded cbr.mp3 (10 s) into three parts, with an engine that counts the parts
// it is handed and does to each what `partEngine` says (the real engine unless told).
class PartSeriesTest : public ProgressWindowTest {
protected:
    void SetUp() override
    {
        ProgressWindowTest::SetUp();
        openThroughPanel(media("cbr.mp3"));
        // Called on the worker's side while the test polls from the window's thread, which is why
        // both counters are atomic.
        ConversionWorker::setEngine([this](ConversionContext* ctx) {
            const int part = ++begun;
            // Holds a part until the test releases its number. The abort check lets a held part
            // end on a cancel; without it the worker would wait for ever.
            while (released < part && !ctx->abortRequested)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (partEngine)
                partEngine(ctx, part);
            else
                runConversion(ctx);
        });
    }
    void TearDown() override
    {
        // The installed function captures this test object, so it is taken out before the object
        // goes.
        ConversionWorker::setEngine(nullptr);
        ProgressWindowTest::TearDown();
    }

    PartSeries threeParts()
    {
        const CutterController& cutter = controller->cutter();
        // Length, name and extension are read from the cutter, so this works only after SetUp has
        // opened the file there.
        const SplitSource source{cutter.mDurationValue, cutter.mFileName.toStdString(), cutter.mExtension.toStdString()};
        return partSeries(splitIntoParts(int32_t(cutter.mDurationValue), 3).plan, source, out.path().toStdString());
    }

    // The counterpart of run() for a series. One call covers all the parts, so a count of 1 in
    // `sessions` means that they shared one window.
    RunPhase runParts(const PartSeries& series, platform::ModalSessionObserver::Started onShown = {})
    {
        platform::ModalSessionObserver observer([&](QWidget* window) {
            if (onShown)
                onShown(window);
        });
        const RunPhase phase = converter().showPartsFrom(series);
        sessions = observer.sessionsStarted();
        return phase;
    }

    QString overallLine() const { return widget<QLabel>("totalTxt")->text(); }
    static QString partOf(int number, int count) { return localized("fgdjg").arg(number).arg(count); }
    // The tail of the report when a series ends early by a cancel, a failure or a refusal: how
    // many parts were written out of how many.
    static QString kept(int written, int count) { return "\n\n" + localized("fgybl").arg(written).arg(count); }

    // Goes up as the engine is handed a part, so the first part is 1 and a part refused beforehand
    // is not counted.
    std::atomic<int> begun{0};
    std::atomic<int> released{1000}; // parts up to this number run at once
    std::function<void(ConversionContext*, int part)> partEngine;
};

} // namespace

TEST_F(PartSeriesTest, EveryPartIsWrittenUnderOneWindowThatCountsTheParts)
{
    Answers alerts;
    // Holds even the first part. The callback raises the number step by step, so that label and
    // bar are read while a part stands still.
    released = 0;
    std::vector<QString> lines;
    std::vector<int> overallBar;
    const RunPhase phase = runParts(threeParts(), [&](QWidget*) {
        for (int part = 1; part <= 3; ++part) {
            // The count and the label change on different threads, so the test waits for both
            // before it reads the window.
            ASSERT_TRUE(QTest::qWaitFor([&] { return begun == part && overallLine() == partOf(part, 3); }));
            lines.push_back(overallLine());
            overallBar.push_back(widget<QProgressBar>("totalProgress")->value());
            released = part;
        }
    });

    EXPECT_EQ(phase, RunPhase::Succeeded);
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(lines, (std::vector<QString>{partOf(1, 3), partOf(2, 3), partOf(3, 3)}));
    // Finished parts out of three in whole percent, rounded down: 0/3 is 0, 1/3 is 33 and 2/3 is
    // 66. The held part adds nothing.
    EXPECT_EQ(overallBar, (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(widget<QProgressBar>("totalProgress")->value(), 100);
    EXPECT_EQ(written().size(), 3) << written().join(' ').toStdString();
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, localized("wc"));
    EXPECT_EQ(alerts.requests()[0].message, localized("fgqbwc").arg(3) + "\n\n" + out.path());
}

TEST_F(PartSeriesTest, CancelDuringTheSecondPartKeepsTheFirstAndWritesNothingMore)
{
    partEngine = [](ConversionContext* ctx, int part) {
        if (part != 2)
            return runConversion(ctx);
        // Part 2 reports some progress and then waits for the abort, so the cancel is sure to land
        // in the middle of it and never after its end.
        ctx->currentIndex = 0;
        ctx->fileProgress = 10;
        while (!ctx->abortRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    Answers alerts({platform::AlertAlternateReturn});
    const RunPhase phase = runParts(threeParts(), [&](QWidget*) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return begun == 2 && overallLine() == partOf(2, 3); }));
        widget<QPushButton>("btCancel")->click(); // "Yes"
    });

    EXPECT_EQ(phase, RunPhase::Cancelled);
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(written().size(), 1) << written().join(' ').toStdString(); // no temporary of part 2 left
    // A cancelled single run reports nothing, but a cancelled series follows the question with a
    // report, since part 1 stays on disk.
    ASSERT_EQ(alerts.requests().size(), 2u);
    EXPECT_EQ(alerts.requests()[0].message, localized("task"));
    EXPECT_EQ(alerts.requests()[1].message, localized("fgyqx") + kept(1, 3));
}

TEST_F(PartSeriesTest, AFailingPartStopsTheRestAndTheReportNamesIt)
{
    partEngine = [](ConversionContext* ctx, int part) {
        if (part != 2)
            return runConversion(ctx);
        // Acts out a failing run: the index stands on the only file while its status and error are
        // set, then moves past it to mark the file as dealt with.
        ctx->currentIndex = 0;
        ctx->fileStatus[0] = kStatusFailed;
        setEngineError("/in/cbr.mp3", "Invalid data found when processing input");
        ctx->currentIndex = 1;
    };
    Answers alerts;

    EXPECT_EQ(runParts(threeParts()), RunPhase::Failed);

    EXPECT_EQ(begun, 2);
    EXPECT_EQ(written().size(), 1) << written().join(' ').toStdString();
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_TRUE(alerts.requests()[0].title.isEmpty());
    // Names part 2 of 3, then the engine's path and reason joined by a colon, then the one part
    // that was kept.
    EXPECT_EQ(alerts.requests()[0].message, localized("fgdsb").arg(2).arg(3)
                                                + "\n\n/in/cbr.mp3: Invalid data found when processing input"
                                                + kept(1, 3));
}

TEST_F(PartSeriesTest, APartItsPlanRefusesEndsTheSeriesWithTheRefusal)
{
    const PartSeries parts = threeParts();
    // The lambda refers to `parts`, which therefore has to live until the series has run.
    PartSeries series{3, [&](int index) {
                          RunPlan plan = parts.plan(index);
                          // Plans are counted from 0, so index 1 is the second part; the first is
                          // planned as usual and gets written.
                          if (index == 1)
                              plan.key = key::folderMissing, plan.subject = "/gone";
                          return plan;
                      }};
    Answers alerts;

    EXPECT_EQ(runParts(series), RunPhase::Failed);

    // The refusal comes before part 2 reaches the engine, so the count stays at 1.
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(written().size(), 1);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].message, localized(key::folderMissing) + "\n\n/gone" + kept(1, 3));
}
