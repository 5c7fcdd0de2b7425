// Images, tooltips, titles, actions and shortcuts of the main window.
#include "ui/MainWindowController.h"

#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "ui/JoinerController.h"
#include "ui/NamedPicture.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"
#include "waveform/cTextField.h"
#include "waveform/cuImageView.h"
#include "waveform/customViewWaveForm.h"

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

void loadOnce(QIcon& field, const char* name)
{
    if (field.isNull())
        field = platform::namedImage(QString::fromLatin1(name));
}

} // namespace

void MainWindowController::initButImage()
{
    loadOnce(mImagePlayUnactive, "n2play");
    loadOnce(mImagePlayActive, "n2play");
    loadOnce(mImagePause, "n2pause");
    loadOnce(mImageStopUnactive, "n2stop");
    loadOnce(mImageStopActive, "n2stop");

    mImageView->setScaledContents(true);
    setNamedPicture(mImageView, "black");
    mCustomWaveForm->setHidden(true);
    setTimeFieldsEditable(false);

    setNamedPicture(mImageViewBgTitle, "bg_title");
    setNamedPicture(mImageViewBgTItleJoin, "bg_title_join");

    // Controls without a named image of their own take the style's standard icons.
    QStyle* style = mMainWindow->style();
    mButCutStart->setIcon(style->standardIcon(QStyle::SP_MediaSkipBackward));
    mButCutEnd->setIcon(style->standardIcon(QStyle::SP_MediaSkipForward));
    mButCutClip->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    mButCutAdd->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    mButCutRemove->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    mButCutHelp->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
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

// The time fields take input only while a file is loaded; before that they cannot even
// be selected, so a stray click leaves no caret in an empty field.
void MainWindowController::setTimeFieldsEditable(bool editable)
{
    for (QLineEdit* field : {static_cast<QLineEdit*>(mTextStartPoint), static_cast<QLineEdit*>(mTextEndPoint)}) {
        field->setReadOnly(!editable);
        field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        field->setEnabled(editable);
    }
}

void MainWindowController::setDefaultTooltips()
{
    mTextStartPoint->setToolTip(localized("nykyzjsr"));
    mTextEndPoint->setToolTip(localized("nykyzjsr"));
    setPlayTooltip("bf");
    mButCutStop->setToolTip(localized("bftz"));
    mButCutStart->setToolTip(localized("szksjqd"));
    mButCutEnd->setToolTip(localized("szjsjqd"));
    mButCutClip->setToolTip(localized("bfjqdl"));
    mButCutConvert->setToolTip(localized("ksjq"));
    mButCutAdd->setToolTip(localized("tjspwj"));
    mButCutRemove->setToolTip(localized("sc"));
    mButCutHelp->setToolTip(localized("bz"));
    mButJoinAdd->setToolTip(localized("tjspwj"));
    mButJoinRemove->setToolTip(localized("sc"));
    mButJoinSetting->setToolTip(localized("cssz"));
    mButJoinConvert->setToolTip(localized("hbcygwj"));
    mButBrowse->setToolTip(localized("szscml"));
    mButFindTarget->setToolTip(localized("dkml"));
    if (mButtonHowTo)
        mButtonHowTo->setToolTip(localized("url"));
    mTableView->setToolTip(localized("tfwjdzl"));
    mImageView->setToolTip(localized("tfwjdzl"));
    mCustomWaveForm->setToolTip(localized("djsbzj"));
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
    bind(mButCutPlay, &MainWindowController::button_play);
    bind(mButCutStop, &MainWindowController::button_stop);
    bind(mButCutStart, &MainWindowController::button_left_set);
    bind(mButCutEnd, &MainWindowController::button_right_set);
    bind(mButCutClip, &MainWindowController::button_play_clip);
    bind(mButCutAdd, &MainWindowController::button_cutter_add);
    bind(mButCutRemove, &MainWindowController::button_cutter_remove);
    bind(mButCutHelp, &MainWindowController::button_cutter_help);
    bind(mButtonHowTo, &MainWindowController::action_button_how_to);
    connect(mMenuHelp, &QAction::triggered, this, [this] { action_menu_help(mMenuHelp); });
}

// The usual keys of a desktop player; the tooltips of the controls name them.
void MainWindowController::installShortcuts()
{
    auto* playPause = new QShortcut(QKeySequence(Qt::Key_Space), mMainWindow);
    connect(playPause, &QShortcut::activated, this, [this] {
        if (mButtonSeg->selectedSegment() == 0)
            button_play(mButCutPlay);
    });
    auto* add = new QShortcut(QKeySequence::Open, mMainWindow);
    connect(add, &QShortcut::activated, this, [this] {
        if (mButtonSeg->selectedSegment() == 0)
            button_cutter_add(mButCutAdd);
        else
            joiner_->button_joiner_add(mButJoinAdd);
    });
    // Spelt out: the standard Quit binding is empty under some keyboard schemes.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), mMainWindow);
    connect(quit, &QShortcut::activated, this, &MainWindowController::closeApplication);
}
