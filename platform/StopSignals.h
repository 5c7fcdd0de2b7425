// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM (a logout, a kill), SIGINT and SIGHUP (a closed terminal) reach the application as
// a call on the UI thread, where the running conversion can be cancelled by its usual path.
// The handler itself only writes the signal's number to a pipe that the event loop watches.

#include <QObject>
#include <functional>

namespace platform {

// Installs the handlers; onStop(signal) runs on the thread of `owner` (the UI thread), once
// per signal that arrives, for as long as owner lives.
void watchStopSignals(QObject* owner, std::function<void(int)> onStop);

} // namespace platform
