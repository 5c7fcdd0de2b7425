// The joiner view's controller, and opening several files at once in the joiner.
#include "ui/MainWindowController.h"

#include "model/CommonAction.h"
#include "model/ConversionRun.h"
#include "model/ConverterInfo.h"
#include "model/OutputName.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "ui/JoinerController.h"
#include "ui/SegmentedControl.h"
#include "ui_JoinerView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <thread>

using platform::localized;

void MainWindowController::createJoiner()
{
    JoinerController::Outlets outlets;
    outlets.window = mMainWindow;
    outlets.mTableView = mTableView;
    outlets.mButJoinAdd = mButJoinAdd;
    outlets.mButJoinRemove = mButJoinRemove;
    outlets.mButJoinRemoveAll = mButJoinRemoveAll;
    outlets.mButJoinMoveup = mButJoinMoveup;
    outlets.mButJoinMovedown = mButJoinMovedown;
    outlets.mButJoinSetting = mButJoinSetting;
    outlets.mButJoinConvert = mButJoinConvert;
    JoinerController::Host host;
    host.addNewObject2 = [this](const QUrl& url) { return addNewObject2(url); };
    host.setFileLoaded = [this](bool loaded) { setFileLoaded(loaded); };
    host.outputFolder = [this] { return mTextOutput->text(); };
    host.setOutputFileName = [this](const QString& folder) {
        const OutputPath output = joinOutputPath(folder.toStdString());
        if (!output.ok()) {
            platform::runAlertPanel(QString(), localized(QString::fromStdString(output.key)), QStringLiteral("OK"));
            return QString();
        }
        mOutputFilename = QString::fromStdString(output.path);
        return mOutputFilename;
    };
    host.showConverterFrom = [](const ConverterInfo& info) {
        ConversionRun run(info);
        while (run.poll().phase == RunPhase::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        run.wait();
        ConversionRun::copyResultsToItems(false);
        const RunSnapshot end = run.poll();
        platform::runAlertPanel(QString(), localized(QString::fromStdString(end.messageKey)), QStringLiteral("OK"));
    };
    joiner_ = std::make_unique<JoinerController>(outlets, std::move(host));
}

void MainWindowController::openInJoiner(const QStringList& paths)
{
    if (shownView() != View::Joiner) {
        mButtonSeg->setSelectedSegment(1);
        button_segSelected(mButtonSeg);
    }
    joiner_->addFiles(paths);
}
