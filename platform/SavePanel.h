// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Save panels shown as window-modal sheets: the user names a file to write; the completion
// gets the response (the open panel's OpenPanelOK or OpenPanelCancel) and the chosen path.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/OpenPanel.h"
#include "platform/TestSeam.h"

namespace platform {

struct SavePanelOptions {
    QString directory;       // where the panel opens
    QString suggestedName;   // the name it offers
    QString allowedFileType; // lower-case extension without the dot, added when the name has none
};

using SavePanelCompletion = std::function<void(int response, const QString& path)>;

// Shows the panel as a sheet on `window` and returns at once; `completion` runs on the main
// thread when the user answers. The path is absolute; empty when cancelled. Choosing a file
// that exists asks first whether to replace it.
void beginSaveSheetForWindow(QWidget* window, const SavePanelOptions& options, SavePanelCompletion completion);

// Test seam: while alive, no panel is shown; each request is recorded and the completion runs
// synchronously with the answer given here.
class SavePanelResponder : public TestSeam<SavePanelResponder> {
public:
    void choose(const QString& path);
    void cancel();

    const std::vector<SavePanelOptions>& requests() const { return requests_; }
    void respond(const SavePanelOptions& options, const SavePanelCompletion& completion);

private:
    int response_ = OpenPanelCancel;
    QString path_;
    std::vector<SavePanelOptions> requests_;
};

} // namespace platform
