// SPDX-License-Identifier: GPL-3.0-or-later
// The output folder bar both views share: choosing, revealing and reading the folder.
#include "ui/MainWindowController.h"

#include "model/OutputFolder.h"
#include "platform/OpenPanel.h"
#include "platform/Workspace.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

// Keeps the output folder as the text of mTextOutput: the folder panel fills it, and button_find
// and outputFolder read it back through trimFolder.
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
        // A dismissed panel, or an answer without exactly one path, leaves the field as it was.
        if (response == platform::OpenPanelOK && paths.size() == 1)
            mTextOutput->setText(paths.first());
    });
}

void MainWindowController::button_find(QObject*)
{
    platform::openFolder(QString::fromStdString(trimFolder(mTextOutput->text().toStdString())));
}

QString MainWindowController::outputFolder()
{
    const QString folder = QString::fromStdString(trimFolder(mTextOutput->text().toStdString()));
    // setText moves the cursor and clears the undo history, so the field is left alone when
    // trimming changed nothing.
    if (folder != mTextOutput->text())
        mTextOutput->setText(folder);
    return folder;
}
