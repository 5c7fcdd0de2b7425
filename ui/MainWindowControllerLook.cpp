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
    mButCutConvert->setToolTip(localized("ksjq"));
    mButJoinAdd->setToolTip(localized("tjspwj"));
    mButJoinRemove->setToolTip(localized("sc"));
    mButJoinSetting->setToolTip(localized("cssz"));
    mButJoinConvert->setToolTip(localized("hbcygwj"));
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
    connect(mButtonSeg, &SegmentedControl::segmentClicked, this, [this] { button_segSelected(mButtonSeg); });
    connect(mButtonHowTo, &QAbstractButton::clicked, this, [this] { action_button_how_to(mButtonHowTo); });
    connect(mMenuHelp, &QAction::triggered, this, [this] { action_menu_help(mMenuHelp); });
}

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
}
