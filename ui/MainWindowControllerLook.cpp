// SPDX-License-Identifier: GPL-3.0-or-later
// Icons, tooltips, titles, actions, shortcuts and help of what both views share; each view
// and the output folder bar set their own.
#include "ui/MainWindowController.h"

#include "platform/Localization.h"
#include "platform/Workspace.h"
#include "ui/CutterController.h"
#include "ui/JoinerController.h"
#include "ui/OutputFolderBar.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

using platform::localized;

void MainWindowController::styleSharedControls()
{
    QStyle* style = mMainWindow->style();
    mainUi_->mButtonHowTo->setIcon(style->standardIcon(QStyle::SP_MessageBoxQuestion));
}

void MainWindowController::setDefaultTooltips()
{
    cutter_->setDefaultTooltips();
    joiner_->setDefaultTooltips();
    outputBar_->setDefaultTooltips();
    mainUi_->mButtonHowTo->setToolTip(localized("url"));
    mainUi_->mButtonSeg->setLabel(localized("mp3jq"), 0);
    mainUi_->mButtonSeg->setLabel(localized("mp3hb"), 1);
    mainUi_->menuHelp->setTitle(localized("bz"));
    mainUi_->actionHelp->setText(localized("bz"));
}

void MainWindowController::connectActions()
{
    SegmentedControl* seg = mainUi_->mButtonSeg;
    connect(seg, &SegmentedControl::segmentClicked, this, [this, seg] { button_segSelected(seg); });
    QToolButton* howTo = mainUi_->mButtonHowTo;
    connect(howTo, &QAbstractButton::clicked, this, [this, howTo] { action_button_how_to(howTo); });
    QAction* help = mainUi_->actionHelp;
    connect(help, &QAction::triggered, this, [this, help] { action_menu_help(help); });
}

// Enter in a field must not start a run by surprise, so Start has a chord of its own:
// Ctrl+Return (Ctrl+Enter on the keypad) presses the Start button of the view shown.
void MainWindowController::installShortcuts()
{
    // Ctrl+O adds a file in either view, as the add buttons' tooltips say.
    auto* add = new QShortcut(QKeySequence::Open, mMainWindow);
    connect(add, &QShortcut::activated, this, [this] {
        if (shownView() == View::Cutter)
            cutter_->openFile();
        else
            joiner_->button_joiner_add(nullptr);
    });
    // Spelt out: the standard Quit binding is empty under some keyboard schemes.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), mMainWindow);
    connect(quit, &QShortcut::activated, this, &MainWindowController::closeApplication);
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* start = new QShortcut(QKeySequence(Qt::CTRL | key), mMainWindow);
        connect(start, &QShortcut::activated, this, &MainWindowController::startConvertOfShownView);
    }
}

void MainWindowController::startConvertOfShownView()
{
    QPushButton* start = shownView() == View::Cutter ? mainUi_->mButCutConvert : mainUi_->mButJoinConvert;
    if (start->isVisible() && start->isEnabled())
        start->click();
}

// The help page: its address is the localised text of "url", so each language can point to
// its own page.
void MainWindowController::openHelpPage()
{
    platform::openURL(QUrl(platform::localized("url"), QUrl::StrictMode));
}

void MainWindowController::action_button_how_to(QObject*) { openHelpPage(); }
void MainWindowController::action_menu_help(QObject*) { openHelpPage(); }
