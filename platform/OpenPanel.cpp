// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenPanel.h"

#include "platform/Appearance.h"
#include "platform/Localization.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {
namespace {

// Shows a file or folder chooser, or answers from a script when an OpenPanelResponder is alive.
// The responder is checked first and calls the completion before beginSheetModalForWindow returns;
// a real dialog is opened without blocking and reports later through finished. Extensions "mp3"
// and "wav" give the patterns "*.mp3 *.wav" after the localized label.
QString nameFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.%1").arg(ext);
    return QStringLiteral("%1 (%2)").arg(localized("audioFiles"), patterns.join(QLatin1Char(' ')));
}

void configure(QFileDialog& dialog, const OpenPanelOptions& options)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With both flags set, the file branch below applies. Returning here leaves multiple selection
    // and the extension filter out of folder panels.
    if (options.canChooseDirectories && !options.canChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return;
    }
    dialog.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    if (!options.allowedFileTypes.isEmpty())
        dialog.setNameFilter(nameFilter(options.allowedFileTypes));
}

} // namespace

void beginSheetModalForWindow(QWidget* window, const OpenPanelOptions& options,
                              OpenPanelCompletion completion)
{
    if (OpenPanelResponder* responder = OpenPanelResponder::current()) {
        responder->respond(options, completion);
        return;
    }
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to block, so the dialog blocks the whole application
    // instead.
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    configure(*dialog, options);
    setDarkAppearance(dialog);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
        [dialog, completion = std::move(completion)](int result) {
            const bool ok = result == QDialog::Accepted;
            // Read on acceptance alone, since selectedFiles can name the current directory even
            // when nothing was chosen.
            const QStringList paths = ok ? dialog->selectedFiles() : QStringList();
            if (completion)
                completion(ok ? OpenPanelOK : OpenPanelCancel, paths);
        });
    dialog->open();
}

void OpenPanelResponder::choose(const QStringList& paths)
{
    // The answer is not used up by a request: it holds until the next choose or cancel.
    response_ = OpenPanelOK;
    paths_ = paths;
}

void OpenPanelResponder::cancel()
{
    response_ = OpenPanelCancel;
    paths_.clear();
}

void OpenPanelResponder::respond(const OpenPanelOptions& options,
                                 const OpenPanelCompletion& completion)
{
    // Recorded before the completion runs, so the completion already finds its own request in
    // requests().
    requests_.push_back(options);
    if (completion)
        completion(response_, response_ == OpenPanelOK ? paths_ : QStringList());
}

} // namespace platform
