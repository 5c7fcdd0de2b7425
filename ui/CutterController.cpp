// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterController.h"

#include "engine/cut/SpliceCheck.h"
#include "engine/ffmpeg/CodecFrameSize.h"
#include "engine/gain/GainSteps.h"
#include "engine/probe/FormatExtension.h"
#include "model/AddFiles.h"
#include "model/FileLists.h"
#include "model/KeptSpans.h"
#include "model/MessageKeys.h"
#include "model/PartSeries.h"
#include "model/RunPlan.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenPanel.h"
#include "platform/SystemLog.h"
#include "ui/CutterKeys.h"
#include "ui/CutterPlayback.h"
#include "ui/CutterSplits.h"
#include "ui/CutterTypedTimes.h"
#include "ui/FocusHandover.h"
#include "ui/NamedPicture.h"
#include "ui/RunRefusal.h"
#include "ui/StartButton.h"
#include "ui_CutterView.h"
#include "waveform/AcceptedExtensions.h"
#include "waveform/DropPicture.h"
#include "waveform/PlayerStatus.h"
#include "waveform/TimeField.h"
#include "waveform/WaveformStrip.h"

#include <QFile>
#include <cmath>
#include <QFileInfo>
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
                      [this](QLineEdit* field) { typedTimes_->commit(field); }, [this] { return host_.isShown(); },
                      this);
    mCustomWaveForm->setTextField(mTextStartPoint, mTextEndPoint, mTextClipTime, mTextPlayedTime);
    mCustomWaveForm->setTextTotalTime(mTextTotalTime);

    auto& centre = platform::NotificationCenter::defaultCenter();
    auto observe = [this, &centre](const char* name, std::function<void(const QVariant&)> handler) {
        observerTokens_.push_back(centre.addObserver(QString::fromLatin1(name), std::move(handler)));
    };
    observe("onTextDidChangeNotify",
            [this](const QVariant& object) { typedTimes_->edited(object.value<QObject*>()); });
    // A drop is taken after the drop event has returned: the probe and a refusal alert must
    // not keep the file manager's drag waiting.
    observe("dropFileChange", [this](const QVariant& object) {
        QTimer::singleShot(0, this, [this, object] { takeDroppedFile(object); });
    });
    // Posted on the main thread: the preview player delivers its end there.
    observe("playFinished", [this](const QVariant&) { playback_->stop(); });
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
    splits.listPane = ui_->mSplitPane;
    splits.output = ui_->mSplitOutput;
    splits.splitter = ui_->mSplitSplitter;
    splits.addButton = ui_->mButSplitAdd;
    splits.waysButton = ui_->mButSplitWays;
    splits.startButton = o_.mButCutConvert;
    splits_ = new CutterSplits(splits, this);

    playback_ = new CutterPlayback({mButCutPlay, mButCutStop, mButCutStart, mButCutEnd, mButCutClip, mCustomWaveForm},
                                   [this] { return host_.fileLoaded(); }, this);
    typedTimes_ = std::make_unique<CutterTypedTimes>(
        CutterTypedTimes::Outlets{mTextStartPoint, mTextEndPoint, mTextClipTime, mCustomWaveForm},
        CutterTypedTimes::Calls{[this] { return host_.fileLoaded(); }, [this] { return mDurationValue; }});
}

void CutterController::setUpLook()
{
    playback_->loadIcons();

    mImageView->setScaledContents(true);
    setNamedPicture(mImageView, "black");
    mCustomWaveForm->setHidden(true);
    typedTimes_->setEditable(false);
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
    playback_->setTooltips();
    ui_->mFadeIn->setToolTip(localized("drms"));
    ui_->mFadeOut->setToolTip(localized("dcms"));
    ui_->mGain->setToolTip(localized("zyms"));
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
    playback_->showLoaded(loaded);
    mTextPlayedTime->setText(mCustomWaveForm->timeToString(0));
    if (mImageViewBgTitle)
        mImageViewBgTitle->setVisible(!loaded);
}

void CutterController::connectActions()
{
    connect(mButCutAdd, &QAbstractButton::clicked, this, &CutterController::openFile);
    connect(mButCutRemove, &QAbstractButton::clicked, this, &CutterController::removeFile);
    connect(mButCutHelp, &QAbstractButton::clicked, this, [this] { host_.openHelpPage(); });
    connect(ui_->mButSplitAdd, &QAbstractButton::clicked, this, [this] { keys_->addSplitPointAtPlayhead(); });
    connect(o_.mButCutConvert, &QAbstractButton::clicked, this, &CutterController::convert);
}

// The usual keys of a desktop player, live while the cutter is shown; the tooltips of the
// controls name them.
void CutterController::installShortcuts()
{
    auto* playPause = new QShortcut(QKeySequence(Qt::Key_Space), o_.window);
    connect(playPause, &QShortcut::activated, this, [this] {
        if (host_.isShown())
            playback_->playOrPause();
    });
    keys_ = new CutterKeys({o_.window, mCustomWaveForm, mTextStartPoint, mTextEndPoint, splits_},
                           {.shownWithFile = [this] { return host_.isShown() && host_.fileLoaded(); },
                            .durationMs = [this] { return mDurationValue; },
                            .playOrPause = [this] { playback_->playOrPause(); },
                            .playSpan = [this] { playback_->playSpan(); },
                            .marked = [this](QLineEdit* field) { typedTimes_->follow(field); }},
                           this);
}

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
    ui_->mFadeIn->setAccessibleName(localized("dr"));
    ui_->mFadeOut->setAccessibleName(localized("dc"));
    ui_->mGain->setAccessibleName(localized("zy"));
    mTextStartPoint->setAccessibleDescription(localized("nykyzjsr"));
    mTextEndPoint->setAccessibleDescription(localized("nykyzjsr"));
    mCutterView->setAccessibleDescription(localized("jqjp"));
}

// The cutter's one file: the open panel, a drop, the command line; and removing it.

void CutterController::openFile()
{
    platform::OpenPanelOptions options;
    options.allowsMultipleSelection = false;
    options.allowedFileTypes = acceptedAudioExtensionList();
    platform::beginSheetModalForWindow(o_.window, options, [this](int response, const QStringList& paths) {
        if (response != platform::OpenPanelOK || paths.size() != 1)
            return;
        qCInfo(splicerLog, "open url:%s", qUtf8Printable(paths.first()));
        if (!acceptAsCurrentFile(QUrl::fromLocalFile(paths.first())))
            return;
        showCutterLoadedLook();
        showLoadedStrip();
    });
}

void CutterController::takeDroppedFile(const QVariant& path)
{
    const QString file = path.toString();
    if (file.isEmpty())
        return;
    // The cutter's replace step would take every other row off the joiner's list.
    if (!host_.isShown()) {
        host_.addToJoiner(file);
        return;
    }
    if (!acceptAsCurrentFile(QUrl::fromLocalFile(file)))
        return;
    showCutterLoadedLook();
}

// The add step reads mUrl, so it is set first; a refused file must not stay behind as the
// cutter's current file while the previous one is still loaded and playing.
bool CutterController::acceptAsCurrentFile(const QUrl& url)
{
    const QUrl previous = mUrl;
    mUrl = url;
    if (host_.addAudioFile(mUrl) == 0)
        return true;
    mUrl = previous;
    return false;
}

// What follows an accepted file in the cutter: the previous file goes, the new one plays.
void CutterController::showCutterLoadedLook()
{
    removeFile();
    splits_->reset(int32_t(mDurationValue), mUrl.toLocalFile());
    host_.setFileLoaded(true);
    takeNamesFrom(mUrl);
    // The strip counts in the probe's length, as the time fields do.
    mCustomWaveForm->openAudioURL(mUrl, double(mDurationValue) / 1000);
    playback_->showPlaying();
}

void CutterController::showLoadedStrip()
{
    o_.mTextFileName->setText(mUrl.toLocalFile());
    setNamedPicture(mImageView, "bg_black");
    mCustomWaveForm->setHidden(false);
    typedTimes_->setEditable(true);
}

void CutterController::showAddedFile(const AddOutcome& outcome)
{
    mDurationValue = outcome.durationMs;
    mTextStartPoint->setText(mCustomWaveForm->timeToString(0));
    const QString duration = mCustomWaveForm->timeToString(outcome.duration);
    mTextEndPoint->setText(duration);
    mTextClipTime->setText(duration);
    mTextTotalTime->setText(duration);
    playback_->showPlaying();
    showLoadedStrip();
}

void CutterController::takeNamesFrom(const QUrl& url)
{
    const QFileInfo file(url.toLocalFile());
    mExtension = pathExtension(file.filePath());
    mFileName = mExtension.isEmpty() ? file.fileName() : file.fileName().chopped(mExtension.size() + 1);
    if (mExtension.isEmpty()) // the cut is written in the container the file really holds
        mExtension = QString::fromStdString(extensionOfFormat(QFile::encodeName(file.filePath()).toStdString()));
}

void CutterController::removeFile()
{
    if (!host_.fileLoaded())
        return;
    if (mCustomWaveForm->getPlayerStatus() == STATUS_PLAYING)
        mCustomWaveForm->stopAudio();
    mCustomWaveForm->update();
    host_.setFileLoaded(false);
    splits_->reset(0, QString());
    removeEveryOtherEntry();
}

// Removes every other entry, starting with the first. The cutter relies on this: right
// after an add its list holds the previous record and the new one, and only the previous
// one must go.
void CutterController::removeEveryOtherEntry()
{
    FileList& list = FileLists::fileArray();
    for (size_t index = 0; index < list.size(); ++index)
        list.erase(list.begin() + std::ptrdiff_t(index));
}

// The cut: the typed span of the loaded file, or with split points every ticked part, written
// under the progress window.
void CutterController::convert()
{
    playback_->stop();
    if (!host_.fileLoaded())
        return;
    if (splits_->editor().hasPoints())
        return writeParts();
    CutRequest request;
    request.folder = host_.outputFolder().toStdString();
    request.startText = mTextStartPoint->text().toStdString();
    request.endText = mTextEndPoint->text().toStdString();
    request.durationMs = mDurationValue;
    request.fileName = mFileName.toStdString();
    request.extension = mExtension.toStdString();
    request.fades = {std::llround(ui_->mFadeIn->value() * 1000), std::llround(ui_->mFadeOut->value() * 1000)};
    RunPlan plan = planCut(request);
    if (plan.ok() && ui_->mGain->value() != 0)
        plan.info.setLevelFactor(decibelsFactor(ui_->mGain->value()));
    if (plan.ok())
        host_.showProgressWindow(plan.info);
    else
        showRunRefusal(plan);
}

// Every ticked part under one progress window; checked first as a whole, so no part is
// written of a plan that cannot be written entirely.
// The parts are written as they are: fades and a gain set for one cut would be left out of them.
void CutterController::writeParts()
{
    if (ui_->mFadeIn->value() != 0 || ui_->mFadeOut->value() != 0 || ui_->mGain->value() != 0)
        return showRefusal(key::levelNotForParts, {});
    const SplitPlan& plan = splits_->editor().plan();
    if (splits_->partsOutput() == CutterSplits::PartsOutput::TickedAsOne)
        return writeTickedAsOne(plan);
    std::string detail;
    const std::string problem =
        checkPlanForWriting(plan, codecFrameSize(QFile::encodeName(mUrl.toLocalFile()).toStdString()).milliseconds(), detail);
    if (!problem.empty())
        return showRefusal(problem, detail);
    const SplitSource source{mDurationValue, mFileName.toStdString(), mExtension.toStdString()};
    host_.showPartsFrom(partSeries(plan, source, host_.outputFolder().toStdString()));
}

// The ticked parts, in order, into one file NAME(edited).EXT without lossy encoding; a file the
// splice cannot take (lossy audio) is refused with the check's line naming it, and nothing is
// written.
void CutterController::writeTickedAsOne(const SplitPlan& plan)
{
    const std::vector<MarkSpan> kept = tickedSpans(plan);
    if (kept.empty())
        return showRefusal(key::splitNothingTicked, {});
    const std::string path = QFile::encodeName(mUrl.toLocalFile()).toStdString();
    const std::string refusal =
        spliceRefusal({path}, "out." + mExtension.toStdString(), "writing parts as one file of");
    if (!refusal.empty())
        return showRefusal(key::partsNotAsOne, refusal);
    CutTarget target;
    target.folder = host_.outputFolder().toStdString();
    target.durationMs = mDurationValue;
    target.fileName = mFileName.toStdString();
    target.extension = mExtension.toStdString();
    const RunPlan run = planEdit(target, kept);
    if (run.ok())
        host_.showProgressWindow(run.info);
    else
        showRunRefusal(run);
}

void CutterController::stopPlaying()
{
    playback_->stop();
}
