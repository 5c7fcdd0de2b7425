// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SavePanel.h"

#include "platform/Appearance.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

// Asks for the name of a file to write, either through a dialog that opens without blocking and
// deletes itself on closing, or at once from a living SavePanelResponder. Both routes end in the
// same completion, which may be empty.
void beginSaveSheetForWindow(QWidget* window, const SavePanelOptions& options, SavePanelCompletion completion)
{
    if (SavePanelResponder* responder = SavePanelResponder::current()) {
        responder->respond(options, completion);
        return;
    }
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!options.directory.isEmpty())
        dialog->setDirectory(options.directory);
    if (!options.allowedFileType.isEmpty()) {
        // With the type "mp3", a typed "take" comes back as "take.mp3"; a name that already has a
        // suffix keeps it.
        dialog->setDefaultSuffix(options.allowedFileType);
        dialog->setNameFilter(QStringLiteral("*.%1").arg(options.allowedFileType));
    }
    // Comes after setDirectory so that the suggested name is offered in that folder.
    dialog->selectFile(options.suggestedName);
    setDarkAppearance(dialog);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        // The emptiness check guards first() below, which needs a non-empty list; an acceptance
        // without a file counts as a cancel.
        const bool ok = result == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
        if (completion)
            completion(ok ? OpenPanelOK : OpenPanelCancel, ok ? QDir::cleanPath(dialog->selectedFiles().first()) : QString());
    });
    dialog->open();
}

void SavePanelResponder::choose(const QString& path)
{
    response_ = OpenPanelOK;
    path_ = path;
}

void SavePanelResponder::cancel()
{
    response_ = OpenPanelCancel;
    path_.clear();
}

void SavePanelResponder::respond(const SavePanelOptions& options, const SavePanelCompletion& completion)
{
    // The request is kept even when there is no completion to call.
    requests_.push_back(options);
    if (completion)
        completion(response_, response_ == OpenPanelOK ? path_ : QString());
}

} // namespace platform
