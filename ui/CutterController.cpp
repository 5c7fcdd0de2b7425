// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterController.h"

#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "platform/NotificationCenter.h"
#include "ui/NamedPicture.h"
#include "ui/CutterKeys.h"
#include "ui/CutterSplits.h"
#include "ui/FocusHandover.h"
#include "ui/StartButton.h"
#include "ui_CutterView.h"
#include "waveform/TimeField.h"
#include "waveform/DropPicture.h"
#include "waveform/WaveformStrip.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using platform::localized;

namespace {

void loadOnce(QIcon& field, const char* name)
{
    if (field.isNull())
        field = platform::namedImage(QString::fromLatin1(name));
}

// A tool button's icon drawn from a glyph of the font, light on the dark look.
QIcon glyphIcon(const QString& glyph, QSize size)
{
    const qreal ratio = 2;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(size.height());
    painter.setFont(font);
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

CutterController::CutterController(const Outlets& outlets, Host host, QObject* parent)
    : QObject(parent), o_(outlets), host_(std::move(host)), ui_(std::make_unique<Ui::CutterView>())
{
    mCutterView = new QWidget(o_.place);
    ui_->setupUi(mCutterView);
    mCutterView->hide();
    connectOutlets();
    connectActions();
    installShortcuts();
    new FocusHandover({mCustomWaveForm,
                       {mButCutPlay, mButCutStop, mButCutStart, mButCutEnd, mButCutClip, mButCutAdd, mButCutRemove,
                        mButCutHelp, ui_->mButSplitAdd, ui_->mButSplitWays, o_.mButCutConvert},
                       {mTextStartPoint, mTextEndPoint},
                       o_.mTextOutput},
                      [this](QLineEdit* field) { commitTypedTime(field); }, [this] { return host_.isShown(); }, this);
    mCustomWaveForm->setTextField(mTextStartPoint, mTextEndPoint, mTextClipTime, mTextPlayedTime);
    mCustomWaveForm->setTextTotalTime(mTextTotalTime);

    auto& centre = platform::NotificationCenter::defaultCenter();
    auto observe = [this, &centre](const char* name, void (CutterController::*handler)(const QVariant&)) {
        observerTokens_.push_back(centre.addObserver(
            QString::fromLatin1(name), [this, handler](const QVariant& object) { (this->*handler)(object); }));
    };
    observe("onTextDidChangeNotify", &CutterController::onTextDidChange);
    // A drop is taken after the drop event has returned: the probe and a refusal alert must
    // not keep the file manager's drag waiting.
    observerTokens_.push_back(centre.addObserver(QStringLiteral("dropFileChange"), [this](const QVariant& object) {
        QTimer::singleShot(0, this, [this, object] { onDropFileChange(object); });
    }));
    observe("playFinished", &CutterController::onPlayFinished);
}

CutterController::~CutterController()
{
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (int token : observerTokens_)
        centre.removeObserver(token);
}

void CutterController::connectOutlets()
{
    mCustomWaveForm = ui_->mCustomWaveForm;
    mImageView = ui_->mImageView;
    mImageViewBgTitle = ui_->mImageViewBgTitle;
    mTextStartPoint = ui_->mTextStartPoint;
    mTextEndPoint = ui_->mTextEndPoint;
    mTextClipTime = ui_->mTextClipTime;
    mTextPlayedTime = ui_->mTextPlayedTime;
    mTextTotalTime = ui_->mTextTotalTime;
    mButCutPlay = ui_->mButCutPlay;
    mButCutStop = ui_->mButCutStop;
    mButCutStart = ui_->mButCutStart;
    mButCutEnd = ui_->mButCutEnd;
    mButCutClip = ui_->mButCutClip;
    mButCutAdd = ui_->mButCutAdd;
    mButCutRemove = ui_->mButCutRemove;
    mButCutHelp = ui_->mButCutHelp;

    // The placeholder picture lies over the drop targets; drops must reach what lies below.
    mImageViewBgTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    CutterSplits::Outlets splits;
    splits.window = o_.window;
    splits.strip = mCustomWaveForm;
    splits.list = ui_->mSplitList;
    splits.splitter = ui_->mSplitSplitter;
    splits.addButton = ui_->mButSplitAdd;
    splits.waysButton = ui_->mButSplitWays;
    splits.startButton = o_.mButCutConvert;
    splits_ = new CutterSplits(splits, this);
}

void CutterController::initButImage()
{
    loadOnce(mImagePlayInactive, "n2play");
    loadOnce(mImagePlayActive, "n2play");
    loadOnce(mImagePause, "n2pause");
    loadOnce(mImageStopInactive, "n2stop");
    loadOnce(mImageStopActive, "n2stop");

    mImageView->setScaledContents(true);
    setNamedPicture(mImageView, "black");
    mCustomWaveForm->setHidden(true);
    setTimeFieldsEditable(false);
    setNamedPicture(mImageViewBgTitle, "bg_title");

    // Controls without a named image of their own take the style's standard icons.
    QStyle* style = mCutterView->style();
    mButCutStart->setIcon(style->standardIcon(QStyle::SP_MediaSkipBackward));
    mButCutEnd->setIcon(style->standardIcon(QStyle::SP_MediaSkipForward));
    mButCutClip->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    mButCutAdd->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    mButCutRemove->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    mButCutHelp->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
    ui_->mButSplitAdd->setIcon(glyphIcon(QStringLiteral("\u2702"), ui_->mButSplitAdd->iconSize())); // divide here
    ui_->mButSplitWays->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void CutterController::setDefaultTooltips()
{
    mTextStartPoint->setToolTip(localized("nykyzjsr"));
    mTextEndPoint->setToolTip(localized("nykyzjsr"));
    setPlayTooltip("bf");
    mButCutStop->setToolTip(localized("bftz"));
    mButCutStart->setToolTip(localized("szksjqd"));
    mButCutEnd->setToolTip(localized("szjsjqd"));
    mButCutClip->setToolTip(localized("bfjqdl"));
    mButCutAdd->setToolTip(localized("tjspwj"));
    mButCutRemove->setToolTip(localized("sc"));
    mButCutHelp->setToolTip(localized("bz"));
    mImageView->setToolTip(localized("tfwjdzl"));
    mCustomWaveForm->setToolTip(localized("djsbzj"));
    o_.mButCutConvert->setToolTip(startTooltip("ksjq"));
    splits_->setTooltips(); // and the Start button's title, which says what it writes
    describeControls();
}

void CutterController::showLoaded(bool loaded)
{
    mButCutPlay->setIcon(loaded ? mImagePlayActive : mImagePlayInactive);
    mButCutPlay->setEnabled(loaded);
    mButCutStop->setIcon(loaded ? mImageStopActive : mImageStopInactive);
    mButCutStop->setEnabled(loaded);
    mTextPlayedTime->setText(mCustomWaveForm->timeToString(0));
    if (mImageViewBgTitle)
        mImageViewBgTitle->setVisible(!loaded);
}

// The time fields take input only while a file is loaded; before that they cannot even
// be selected, so a stray click leaves no caret in an empty field.
void CutterController::setTimeFieldsEditable(bool editable)
{
    for (QLineEdit* field : {static_cast<QLineEdit*>(mTextStartPoint), static_cast<QLineEdit*>(mTextEndPoint)}) {
        field->setReadOnly(!editable);
        field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        field->setEnabled(editable);
    }
}

void CutterController::connectActions()
{
    auto bind = [this](QAbstractButton* button, void (CutterController::*action)(QObject*)) {
        connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    bind(mButCutPlay, &CutterController::button_play);
    bind(mButCutStop, &CutterController::button_stop);
    bind(mButCutStart, &CutterController::button_left_set);
    bind(mButCutEnd, &CutterController::button_right_set);
    bind(mButCutClip, &CutterController::button_play_clip);
    bind(mButCutAdd, &CutterController::button_cutter_add);
    bind(mButCutRemove, &CutterController::button_cutter_remove);
    bind(mButCutHelp, &CutterController::button_cutter_help);
    connect(ui_->mButSplitAdd, &QAbstractButton::clicked, this, [this] { keys_->addSplitPointAtPlayhead(); });
    bind(o_.mButCutConvert, &CutterController::button_cutter_convert);
}

// The usual keys of a desktop player, live while the cutter is shown; the tooltips of the
// controls name them.
void CutterController::installShortcuts()
{
    auto* playPause = new QShortcut(QKeySequence(Qt::Key_Space), o_.window);
    connect(playPause, &QShortcut::activated, this, [this] {
        if (host_.isShown())
            button_play(mButCutPlay);
    });
    keys_ = new CutterKeys({o_.window, mCustomWaveForm, mTextStartPoint, mTextEndPoint, splits_},
                           {.shownWithFile = [this] { return host_.isShown() && host_.fileLoaded(); },
                            .durationMs = [this] { return mDurationValue; },
                            .playOrPause = [this] { playAndSetImage(); },
                            .playSpan = [this] { button_play_clip(mButCutClip); },
                            .marked = [this](QLineEdit* field) { followTypedTimes(field); }},
                           this);
}

void CutterController::button_cutter_help(QObject*) { host_.openHelpPage(); }

// Names and descriptions for assistive tools: the buttons say what their tooltips say, the
// fields what they hold.
void CutterController::describeControls()
{
    for (QToolButton* button : {mButCutPlay, mButCutStop, mButCutStart, mButCutEnd, mButCutClip, mButCutAdd,
                                mButCutRemove, mButCutHelp}) {
        button->setAccessibleName(button->toolTip());
        button->setAccessibleDescription(button->toolTip());
    }
    mTextStartPoint->setAccessibleName(localized("kssj"));
    mTextEndPoint->setAccessibleName(localized("jssj"));
    mTextClipTime->setAccessibleName(localized("pdcd"));
    mTextPlayedTime->setAccessibleName(localized("bfsj"));
    mTextTotalTime->setAccessibleName(localized("zsc"));
    mTextStartPoint->setAccessibleDescription(localized("nykyzjsr"));
    mTextEndPoint->setAccessibleDescription(localized("nykyzjsr"));
    mCutterView->setAccessibleDescription(localized("jqjp"));
}
