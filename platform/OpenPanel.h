// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Open panels shown as window-modal sheets: choose files (filtered by extension) or a
// folder; the completion gets the response and the chosen paths.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/TestSeam.h"

namespace platform {

// Responses passed to the completion.
enum OpenPanelResponse : int {
    OpenPanelCancel = 0,
    OpenPanelOK = 1,
};

struct OpenPanelOptions {
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    // Lower-case extensions without the dot; empty offers every file.
    QStringList allowedFileTypes;
};

using OpenPanelCompletion = std::function<void(int response, const QStringList& paths)>;

// Shows the panel as a sheet on `window` and returns at once; `completion` runs on the
// main thread when the user answers. Paths are absolute, folders without a trailing
// separator. A cancelled panel gives OpenPanelCancel and no paths.
void beginSheetModalForWindow(QWidget* window, const OpenPanelOptions& options,
                              OpenPanelCompletion completion);

// Test seam: while alive, no panel is shown; each request is recorded and the completion
// runs synchronously, inside beginSheetModalForWindow, with the answer given here.
class OpenPanelResponder : public TestSeam<OpenPanelResponder> {
public:
    // The next panels answer OK with these paths (an empty list still answers OK).
    void choose(const QStringList& paths);
    // The next panels answer Cancel.
    void cancel();

    const std::vector<OpenPanelOptions>& requests() const { return requests_; }
    void respond(const OpenPanelOptions& options, const OpenPanelCompletion& completion);

private:
    int response_ = OpenPanelCancel;
    QStringList paths_;
    std::vector<OpenPanelOptions> requests_;
};

} // namespace platform
