// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window over real runs of the engine: the end reports, the cancel question,
// the close button, and the statuses copied back to the records.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "ui/ConverterController.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using platform::localized;

namespace {

class ProgressWindowTest : public MainWindowTest {
protected:
    ConverterController& converter() { return controller->converterController(); }

    ConverterInfo cutTo(const QString& name)
    {
        ConverterInfo info;
        info.setIsCutter(1);
        info.setFullPath(out.filePath(name).toStdString());
        return info;
    }

    // Runs `info` with `onShown` acting inside the modal session.
    RunPhase run(const ConverterInfo& info, platform::ModalSessionObserver::Started onShown = {})
    {
        platform::ModalSessionObserver observer([&](QWidget* window) {
            shownWindow = window;
            if (onShown)
                onShown(window);
        });
        const RunPhase phase = converter().showConverterFrom(info);
        sessions = observer.sessionsStarted();
        return phase;
    }

    QStringList written() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir out;
    QWidget* shownWindow = nullptr;
    int sessions = 0;
};

// Answers the cancel question in turn with each of `answers`, the reports with OK.
class Answers : public platform::AlertResponder {
public:
    explicit Answers(std::vector<int> answers = {})
        : AlertResponder([this](const platform::AlertRequest& r) {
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
    CommonAction::cutArray().front()->setIsSeleted(1);
    Answers alerts;

    ConverterInfo info = cutTo("cut.mp3");
    info.setStartTime(1000);
    info.setEndTime(3000);
    EXPECT_EQ(run(info), RunPhase::Succeeded);

    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(shownWindow, widget<QWidget>("ConverterFrom"));
    EXPECT_FALSE(widget<QWidget>("ConverterFrom")->isVisible());
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, localized("wc"));
    EXPECT_EQ(alerts.requests()[0].message, localized("jqcg") + "\n\n" + out.filePath("cut.mp3"));
    EXPECT_EQ(alerts.requests()[0].defaultButton, "OK");
    EXPECT_EQ(written(), QStringList{"cut.mp3"});
    const NodeInfo& record = *CommonAction::cutArray().front();
    EXPECT_EQ(record.converteState(), 1);
    EXPECT_EQ(record.isSeleted(), 0);
    EXPECT_EQ(widget<QProgressBar>("totleProgress")->value(), 100);
    EXPECT_EQ(widget<QProgressBar>("singleProgress")->value(), 100);
    EXPECT_EQ(widget<QLabel>("totleTxt")->text(),
              QStringLiteral("1 %1 1 %2").arg(localized("wjwczg"), localized("wj1")));
}

TEST_F(ProgressWindowTest, CancelAsksFirstAndNoKeepsTheRunGoing)
{
    openThroughPanel(media("long10min.mp3"));
    Answers alerts({platform::AlertDefaultReturn, platform::AlertAlternateReturn});
    bool stillUpAfterNo = false;
    const RunPhase phase = run(cutTo("cut.mp3"), [&](QWidget* window) {
        widget<QPushButton>("btCancel")->click(); // "No"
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
    Answers alerts;
    EXPECT_EQ(run(cutTo("cut.mp3"), [](QWidget* window) { window->close(); }), RunPhase::Cancelled);
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

TEST_F(ProgressWindowTest, AFailureReportsTheEnginesReason)
{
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
    EXPECT_GT(message.size(), localized("jqsb").size() + 2) << "no reason given";
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}
