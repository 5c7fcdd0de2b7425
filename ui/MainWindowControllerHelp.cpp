// SPDX-License-Identifier: GPL-3.0-or-later
// The help page: its address is the localised text of "url", so each language can
// point to its own page.
#include "ui/MainWindowController.h"

#include "platform/Localization.h"
#include "platform/Workspace.h"

void MainWindowController::openHelpPage()
{
    platform::openURL(QUrl(platform::localized("url"), QUrl::StrictMode));
}

void MainWindowController::action_button_how_to(QObject*) { openHelpPage(); }
void MainWindowController::action_menu_help(QObject*) { openHelpPage(); }
