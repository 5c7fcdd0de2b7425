// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OutputFolderBar.h"

#include "model/OutputFolder.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/OpenPanel.h"
#include "platform/Workspace.h"

#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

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

OutputFolderBar::OutputFolderBar(const Outlets& outlets, QObject* parent) : QObject(parent), o_(outlets)
{
    QStyle* style = o_.window->style();
    o_.mButBrowse->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
    o_.mButFindTarget->setIcon(style->standardIcon(QStyle::SP_DirLinkIcon));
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

QString OutputFolderBar::folderText() const
{
    return o_.mTextOutput->text();
}

void OutputFolderBar::setFolderText(const QString& folder)
{
    o_.mTextOutput->setText(folder);
}

void OutputFolderBar::button_browse(QObject*)
{
    platform::OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    platform::beginSheetModalForWindow(o_.window, options, [this](int response, const QStringList& paths) {
        if (response == platform::OpenPanelOK && paths.size() == 1)
            o_.mTextOutput->setText(paths.first());
    });
}

void OutputFolderBar::button_find(QObject*)
{
    platform::openFolder(QString::fromStdString(trimFolder(o_.mTextOutput->text().toStdString())));
}

OutputPath OutputFolderBar::setOutputFileName(const QString& folder, const Namer& name)
{
    const OutputPath output = name(folder.toStdString());
    mOutputFilename = QString::fromStdString(output.path);
    return output;
}

// A typed folder may end in separators or name something that cannot take the output; both
// are settled here, before any run, with the same checks as the command line.
QString OutputFolderBar::checkedOutputPath(const Namer& name)
{
    const QString folder = QString::fromStdString(trimFolder(o_.mTextOutput->text().toStdString()));
    if (folder != o_.mTextOutput->text())
        o_.mTextOutput->setText(folder);
    if (const std::string problem = folderProblem(folder.toStdString()); !problem.empty()) {
        refuse(problem, folder);
        return {};
    }
    const OutputPath output = setOutputFileName(folder, name);
    if (!output.ok()) {
        refuse(output.key, QString::fromStdString(output.detail));
        return {};
    }
    return mOutputFilename;
}
