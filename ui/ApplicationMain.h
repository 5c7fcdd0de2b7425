// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop application's main: creates the application, the delegate and the main
// window, and runs until the main window is closed. Files named on the command line are
// opened once the window is up: one in the cutter, as if it had been dropped; several in
// the joiner, in the order given (a file manager opening a selection with Splicer).

#include <QStringList>
#include <functional>

class MainWindowController;

// `started`, when given, runs on the UI thread once the named files are open (a harness that
// drives the real application from its own main).
int applicationMain(int argc, char** argv, std::function<void(MainWindowController&)> started = {});

void openFromCommandLine(MainWindowController& controller, const QStringList& paths);
