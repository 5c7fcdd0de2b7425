// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OutputFolderBar.h"

#include "model/OutputFolder.h"
#include "platform/Localization.h"
#include "platform/OpenPanel.h"
#include "platform/Workspace.h"

#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

using platform::localized;

// Wires the folder field and its two buttons, and keeps the chosen folder nowhere but in the
// field's text. The panel callback writes that text, while button_find and outputFolder read it
// through trimFolder. The constructor uses the window and both buttons at once, so those outlets
// must be set even though they default to nullptr.
OutputFolderBar::OutputFolderBar(const Outlets& outlets, QObject* parent) : QObject(parent), o_(outlets)
{
    QStyle* style = o_.window->style();
    o_.mButBrowse->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
    o_.mButFindTarget->setIcon(style->standardIcon(QStyle::SP_DirLinkIcon));
    // Passing this as the context makes Qt drop the connection with the bar, so the lambda cannot
    // run on a destroyed one.
    connect(o_.mButBrowse, &QAbstractButton::clicked, this, [this] { button_browse(o_.mButBrowse); });
    connect(o_.mButFindTarget, &QAbstractButton::clicked, this, [this] { button_find(o_.mButFindTarget); });
}

void OutputFolderBar::initOutputPath()
{
    o_.mTextOutput->setText(QString());
}

void OutputFolderBar::setDefaultTooltips()
{
    o_.mButBrowse->setToolTip(localized("szscml"));
    o_.mButFindTarget->setToolTip(localized("dkml"));
    o_.mTextOutput->setPlaceholderText(localized("szscml"));
}

void OutputFolderBar::button_browse(QObject*)
{
    platform::OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    // The callback uses this, so the bar must still exist when the panel answers.
    platform::beginSheetModalForWindow(o_.window, options, [this](int response, const QStringList& paths) {
        if (response == platform::OpenPanelOK && paths.size() == 1)
            o_.mTextOutput->setText(paths.first());
    });
}

void OutputFolderBar::button_find(QObject*)
{
    // Trims a copy only; the field keeps its text as typed, unlike in outputFolder.
    platform::openFolder(QString::fromStdString(trimFolder(o_.mTextOutput->text().toStdString())));
}

QString OutputFolderBar::outputFolder()
{
    const QString folder = QString::fromStdString(trimFolder(o_.mTextOutput->text().toStdString()));
    // Skipped when nothing was trimmed, since setText would reset the cursor for no gain.
    if (folder != o_.mTextOutput->text())
        o_.mTextOutput->setText(folder);
    return folder;
}
