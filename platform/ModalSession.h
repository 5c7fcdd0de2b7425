// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal sessions: a window runs application-modally in a nested event loop until
// stopModal is called. Repeating timers, queued calls and alerts keep working inside.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/TestSeam.h"

namespace platform {

// Codes returned by runModalForWindow.
enum ModalResponse : int {
    ModalResponseStop = -1000,  // stopModal()
    ModalResponseAbort = -1001, // the window was hidden or destroyed without stopModal
    ModalResponseCancel = 0,
    ModalResponseOK = 1,
};

// Shows `window` application-modal, makes it active and blocks until the session ends.
// Returns the code given to stopModalWithCode (ModalResponseStop for stopModal).
// The session also ends (ModalResponseAbort) if the window is hidden or destroyed, so a
// window that goes away without stopModal never leaves the application frozen.
int runModalForWindow(QWidget* window);

// Ends the innermost modal session once control returns to its loop. Calling it again
// before that loop has returned ends the same session; with no session it does nothing.
void stopModal();
void stopModalWithCode(int code);

// The window of the innermost modal session, or nullptr.
QWidget* modalWindow();

// Test seam: while alive, `onStarted` runs once for every modal session, from inside its
// loop, right after the window is shown (e.g. to press a button or call stopModal).
class ModalSessionObserver : public TestSeam<ModalSessionObserver> {
public:
    using Started = std::function<void(QWidget* window)>;
    explicit ModalSessionObserver(Started onStarted);

    // Number of modal sessions started while this observer was installed.
    int sessionsStarted() const { return started_; }
    void notifyStarted(QWidget* window);

private:
    Started onStarted_;
    int started_ = 0;
};

} // namespace platform
