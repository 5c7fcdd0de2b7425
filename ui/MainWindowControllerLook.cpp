// SPDX-License-Identifier: GPL-3.0-or-later
// Images, tooltips, titles, actions and shortcuts of what both views share, and of the
// joiner view until its own controller takes them.
#include "ui/MainWindowController.h"

#include "platform/Localization.h"
#include "ui/CutterController.h"
#include "ui/JoinerController.h"
#include "ui/NamedPicture.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using platform::localized;

namespace {

// The Start buttons name their shortcut, as the player's buttons do.
QString startTooltip(const char* key)
{
    const QString chord = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    return QStringLiteral("%1 (%2)").arg(localized(key), chord);
}

} // namespace

void MainWindowController::styleSharedControls()
{
    setNamedPicture(mImageViewBgTItleJoin, "bg_title_join");

    // Controls without a named image of their own take the style's standard icons.
    QStyle* style = mMainWindow->style();
    mButJoinAdd->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    mButJoinRemove->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    mButJoinRemoveAll->setIcon(style->standardIcon(QStyle::SP_DialogResetButton));
    mButJoinMoveup->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    mButJoinMovedown->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
    mButJoinSetting->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    mButBrowse->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
    mButFindTarget->setIcon(style->standardIcon(QStyle::SP_DirLinkIcon));
    if (mButtonHowTo)
        mButtonHowTo->setIcon(style->standardIcon(QStyle::SP_MessageBoxQuestion));
}

void MainWindowController::setDefaultTooltips()
{
    cutter_->setDefaultTooltips();
    mButCutConvert->setToolTip(startTooltip("ksjq"));
    mButJoinAdd->setToolTip(localized("tjspwj"));
    mButJoinRemove->setToolTip(localized("sc"));
    mButJoinSetting->setToolTip(localized("cssz"));
    mButJoinConvert->setToolTip(startTooltip("hbcygwj"));
    mButBrowse->setToolTip(localized("szscml"));
    mButFindTarget->setToolTip(localized("dkml"));
    if (mButtonHowTo)
        mButtonHowTo->setToolTip(localized("url"));
    mTableView->setToolTip(localized("tfwjdzl"));
    mButJoinMoveup->setToolTip(localized("up"));
    mButJoinMovedown->setToolTip(localized("down"));

    mButCutConvert->setText(localized("start"));
    mButJoinConvert->setText(localized("start"));

    mButtonSeg->setLabel(localized("mp3jq"), 0);
    mButtonSeg->setLabel(localized("mp3hb"), 1);
    mainUi_->menuHelp->setTitle(localized("bz"));
    mMenuHelp->setText(localized("bz"));
    mTextOutput->setPlaceholderText(localized("szscml"));
}

void MainWindowController::connectActions()
{
    auto bind = [this](QAbstractButton* button, void (MainWindowController::*action)(QObject*)) {
        connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    connect(mButtonSeg, &SegmentedControl::segmentClicked, this, [this] { button_segSelected(mButtonSeg); });
    bind(mButtonHowTo, &MainWindowController::action_button_how_to);
    bind(mButBrowse, &MainWindowController::button_browse);
    bind(mButFindTarget, &MainWindowController::button_find);
    connect(mButCutConvert, &QAbstractButton::clicked, cutter_.get(),
            [this] { cutter_->button_cutter_convert(mButCutConvert); });
    connect(mMenuHelp, &QAction::triggered, this, [this] { action_menu_help(mMenuHelp); });
}

// Enter in a field must not start a run by surprise, so Start has a chord of its own:
// Ctrl+Return (Ctrl+Enter on the keypad) presses the Start button of the view shown.
void MainWindowController::installShortcuts()
{
    // Ctrl+O adds a file in either view, as the add buttons' tooltips say.
    auto* add = new QShortcut(QKeySequence::Open, mMainWindow);
    connect(add, &QShortcut::activated, this, [this] {
        if (shownView() == View::Cutter)
            cutter_->button_cutter_add(nullptr);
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
    QPushButton* start = shownView() == View::Cutter ? mButCutConvert : mButJoinConvert;
    if (start->isVisible() && start->isEnabled())
        start->click();
}

