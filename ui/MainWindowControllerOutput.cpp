// SPDX-License-Identifier: GPL-3.0-or-later
// The output folder bar both views share: choosing and revealing the folder, and the output
// path of a run derived from the folder, the view shown and (in the cutter) its file and span.
#include "ui/MainWindowController.h"

#include "model/OutputFolder.h"
#include "model/OutputName.h"
#include "model/TimeCode.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/OpenPanel.h"
#include "platform/Workspace.h"
#include "ui/CutterController.h"
#include "waveform/cTextField.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

using platform::localized;

namespace {

void refuse(const std::string& key, const QString& detail)
{
    QString message = localized(key.c_str());
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    platform::runAlertPanel(QString(), message);
}

} // namespace

void MainWindowController::initOutputPath()
{
    mButJoinConvert->hide();
    mTextOutput->setText(QString());
}

void MainWindowController::button_browse(QObject*)
{
    platform::OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    platform::beginSheetModalForWindow(mMainWindow, options, [this](int response, const QStringList& paths) {
        if (response == platform::OpenPanelOK && paths.size() == 1)
            mTextOutput->setText(paths.first());
    });
}

void MainWindowController::button_find(QObject*)
{
    platform::openFolder(QString::fromStdString(trimFolder(mTextOutput->text().toStdString())));
}

OutputPath MainWindowController::setOutputFileName(const QString& folder)
{
    const std::string dir = folder.toStdString();
    OutputPath output;
    if (shownView() == View::Joiner) {
        output = joinOutputPath(dir);
    } else {
        const CutterController& c = *cutter_;
        output = cutOutputPath(dir, c.mFileName.toStdString(), c.mExtension.toStdString(),
                               parseSpecificStringToMs(c.mTextStartPoint->text().toStdString()),
                               parseSpecificStringToMs(c.mTextEndPoint->text().toStdString()));
    }
    mOutputFilename = QString::fromStdString(output.path);
    return output;
}

// A typed folder may end in separators or name something that cannot take the output; both
// are settled here, before any run, with the same checks as the command line.
QString MainWindowController::checkedOutputPath()
{
    const QString folder = QString::fromStdString(trimFolder(mTextOutput->text().toStdString()));
    if (folder != mTextOutput->text())
        mTextOutput->setText(folder);
    if (const std::string problem = folderProblem(folder.toStdString()); !problem.empty()) {
        refuse(problem, folder);
        return {};
    }
    const OutputPath output = setOutputFileName(folder);
    if (!output.ok()) {
        refuse(output.key, QString::fromStdString(output.detail));
        return {};
    }
    return mOutputFilename;
}
