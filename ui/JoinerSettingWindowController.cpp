// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JoinerSettingWindowController.h"

#include "model/MessageKeys.h"
#include "model/OutputSettings.h"
#include "model/ProfileResource.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "platform/Resources.h"
#include "platform/WindowPlacement.h"
#include "ui_JoinerSetting.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>

using platform::localized;

namespace {

// The index to select after an append; a box too short for it shows its last item, so a
// choice is never left empty while the box has values.
void selectOrLast(QComboBox* box, int index)
{
    // With five items, index 2 is selected; with two, min(2, 1) selects the last. An empty box is
    // left without a selection.
    if (box->count() > 0)
        box->setCurrentIndex(std::min(index, box->count() - 1));
}

// An empty path means the profile built into the program's resources.
std::vector<ProfileEntry> readProfile(const QString& path)
{
    if (!path.isEmpty())
        return loadProfileFile(path.toStdString());
    const QByteArray bytes = platform::resourceData(QStringLiteral("profile"), QStringLiteral("plist"));
    return loadProfileBytes(bytes.constData(), std::size_t(bytes.size()));
}

// A box without a selection gives an empty string, which setUnlessEmpty later passes over.
std::string selectedText(const QComboBox* box)
{
    return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
}

// An empty value would reach the driver as 0: a setting without a choice keeps what it had.
void setUnlessEmpty(OutputSettings& setting, void (OutputSettings::*set)(std::string), const std::string& value)
{
    if (!value.empty())
        (setting.*set)(value);
}

// Compared with the box's current index in chosenLoudness and showCopyChoice, so a choice added
// here needs its item at the same position in loudnessInit.
enum LoudnessChoice { kLoudnessOff, kLoudnessPodcast, kLoudnessAudiobook, kLoudnessNumber };

} // namespace

// The widget pointers are taken from ui_ first because the init steps below work through them. The
// profile is read last and fills the remaining boxes; the dialog is not shown until runModal.
JoinerSettingWindowController::JoinerSettingWindowController(QWidget* parent, const QString& profilePath)
    : QObject(parent), ui_(std::make_unique<Ui::JoinerSetting>()), profilePath_(profilePath)
{
    mWindow = new QDialog(parent);
    ui_->setupUi(mWindow);
    mComboFormat = ui_->mComboFormat;
    mComboEncoder = ui_->mComboEncoder;
    mComboBitrate = ui_->mComboBitrate;
    mComboSample = ui_->mComboSample;
    mComboChannel = ui_->mComboChannel;
    mComboId3v2 = ui_->mComboId3v2;
    mCheckCopy = ui_->mCheckCopy;
    mComboLoudness = ui_->mComboLoudness;
    mSpinLoudness = ui_->mSpinLoudness;
    mView = ui_->mView;
    mButOK = ui_->mButOK;
    mButCancel = ui_->mButCancel;

    mButOK->setText(QStringLiteral("OK"));
    mButCancel->setText(localized("qx"));
    ui_->labelFormat->setText(localized(key::settingFormat));
    ui_->labelEncoder->setText(localized(key::settingEncoder));
    ui_->labelBitrate->setText(localized(key::settingBitrate));
    ui_->labelSample->setText(localized(key::settingSample));
    ui_->labelChannel->setText(localized(key::settingChannel));
    ui_->labelId3v2->setText(localized(key::settingId3v2));
    // Many car stereos and older players read only 2.3.
    mComboId3v2->addItem(localized(key::id3v2AsFirstFile), 0);
    // The number beside each text is the item's data, which is what setInfoCustom reads; the
    // position in the box does not matter. The first item, with 0, becomes the current one.
    mComboId3v2->addItem(QStringLiteral("ID3v2.3"), 3);
    mComboId3v2->addItem(QStringLiteral("ID3v2.4"), 4);
    loudnessInit();
    copyInit();
    connect(mButOK, &QPushButton::clicked, this, [this] { button_setting_ok(mButOK); });
    connect(mButCancel, &QPushButton::clicked, this, [this] { button_setting_cancel(mButCancel); });
    // Escape and the title bar's close button both reject the dialog.
    connect(mWindow, &QDialog::rejected, this, [this] { windowShouldClose(); });
    prepareWidgets();
}

JoinerSettingWindowController::~JoinerSettingWindowController()
{
    delete mWindow;
}

// The choices, in the order of LoudnessChoice; the number is taken from the box beside them,
// which only that choice enables.
void JoinerSettingWindowController::loudnessInit()
{
    ui_->labelLoudness->setText(localized(key::settingLoudness));
    mComboLoudness->addItem(localized(key::loudnessOff));
    mComboLoudness->addItem(localized(key::loudnessPodcast));
    mComboLoudness->addItem(localized(key::loudnessAudiobook));
    mComboLoudness->addItem(localized(key::loudnessNumber));
    mSpinLoudness->setRange(-70, 0);
    mSpinLoudness->setDecimals(1);
    mSpinLoudness->setSingleStep(0.5);
    mSpinLoudness->setSuffix(QStringLiteral(" LUFS"));
    mSpinLoudness->setValue(LoudnessTarget::kPodcastLufs);
    // The first item, off, is current at the start, so the number cannot be edited yet. The
    // connection below comes after the items are added, so filling the box does not set off
    // showCopyChoice.
    mSpinLoudness->setEnabled(false);
    connect(mComboLoudness, &QComboBox::currentIndexChanged, this, [this] { showCopyChoice(); });
}

// The copy keeps the files' own format and samples: the encoder's settings and the loudness
// levelling (which changes samples) have nothing to act on, so they grey out while it is ticked.
void JoinerSettingWindowController::copyInit()
{
    mCheckCopy->setText(localized("bzxbm"));
    mCheckCopy->setToolTip(localized("bzxbmts"));
    ui_->mCopyStopper->hide();
    connect(mCheckCopy, &QCheckBox::toggled, this, [this] { showCopyChoice(); });
    // No toggle has happened yet, so the fields are brought into line with the box by hand once.
    showCopyChoice();
}

// Works everything out from both controls at each change, so the order in which they are touched
// does not matter. The tag version is not in the list and stays usable for a copy. The number
// needs two things: the copy unticked and the number choice selected.
void JoinerSettingWindowController::showCopyChoice()
{
    const bool copy = mCheckCopy->isChecked();
    for (QWidget* field : {mComboEncoder, mComboBitrate, mComboSample, mComboChannel, mComboLoudness})
        field->setEnabled(!copy);
    mSpinLoudness->setEnabled(!copy && mComboLoudness->currentIndex() == kLoudnessNumber);
}

void JoinerSettingWindowController::offerCopy(const QString& stopper)
{
    const bool usable = stopper.isEmpty();
    if (!usable) {
        // Unticking a ticked box fires toggled, which enables the encoder's fields again. copy_ is
        // cleared as well because it holds what the last OK took; otherwise cancelling the dialog
        // would leave the earlier copy in force. Once a copy is possible again the box can be
        // ticked but does not tick itself.
        mCheckCopy->setChecked(false);
        copy_ = false;
    }
    mCheckCopy->setEnabled(usable);
    ui_->mCopyStopper->setText(stopper);
    ui_->mCopyStopper->setVisible(!usable);
}

LoudnessTarget JoinerSettingWindowController::chosenLoudness() const
{
    switch (mComboLoudness->currentIndex()) {
    case kLoudnessPodcast:
        return LoudnessTarget::podcast();
    case kLoudnessAudiobook:
        return LoudnessTarget::audiobook();
    case kLoudnessNumber:
        return LoudnessTarget::integrated(mSpinLoudness->value());
    // Covers the off choice and also a box with no selection, whose index is -1.
    default:
        return LoudnessTarget::off();
    }
}

void JoinerSettingWindowController::prepareWidgets()
{
    profileInit();
    mComboFormat->setEnabled(false);
}

// The size is worked out anew at every opening, since offerCopy shows or hides the reason's line,
// and it has to be settled before the window can be centred.
void JoinerSettingWindowController::centreWindow()
{
    mWindow->adjustSize();
    platform::centreOnScreen(mWindow);
}

void JoinerSettingWindowController::runModal(const QString& title)
{
    mWindow->setWindowTitle(title);
    centreWindow();
    platform::runModalForWindow(mWindow);
}

void JoinerSettingWindowController::profileInit()
{
    // Values are appended, so several entries with the same setting add up in one box.
    for (const ProfileEntry& entry : readProfile(profilePath_)) {
        for (const ProfileSettingItem& item : entry.setInfo) {
            if (item.name == "encoder") {
                paraInit(mComboEncoder, item.arrayValue);
            } else if (item.name == "bitrate") {
                paraInit(mComboBitrate, item.arrayValue);
                // paraInit has just selected the first value; this moves the bit rate on to the
                // third, or to the last when there are fewer.
                selectOrLast(mComboBitrate, 2);
            } else if (item.name == "sample") {
                paraInit(mComboSample, item.arrayValue);
            } else if (item.name == "channel") {
                paraInit(mComboChannel, item.arrayValue);
            }
        }
        if (entry.name) {
            mComboFormat->addItem(QString::fromStdString(*entry.name));
            // Runs after every named entry: the first gives min(1, 0), so item 0, the second item
            // 1, and later ones leave it at 1. The user cannot change it, as prepareWidgets
            // disables the box.
            selectOrLast(mComboFormat, 1);
        }
    }
}

void JoinerSettingWindowController::paraInit(QComboBox* box, const std::vector<std::string>& values)
{
    for (const std::string& value : values)
        box->addItem(QString::fromStdString(value));
    // Goes back to the first value at each call, so any other default has to be selected after it.
    selectOrLast(box, 0);
}

void JoinerSettingWindowController::setInfoCustom()
{
    // The order is encoder, sample rate, bit rate, channels, which is not the order of the boxes
    // in the constructor; applyChoice reads them by these positions.
    choice_ = {selectedText(mComboEncoder), selectedText(mComboSample), selectedText(mComboBitrate),
               selectedText(mComboChannel)};
    hasChoice_ = true;
    id3v2Version_ = mComboId3v2->currentData().toInt();
    copy_ = mCheckCopy->isChecked();
    // The loudness box keeps its selection while greyed out, so a copy has to force the target to
    // off here.
    loudness_ = copy_ ? LoudnessTarget::off() : chosenLoudness();
    applyChoice();
}

// Writes the choice of the last OK into the shared settings. The joiner calls it again after each
// accepted add and before a run, because both the add and the restored copy write over those
// settings. Until the first OK it does nothing, so the boxes' initial values do not reach the
// settings unasked.
void JoinerSettingWindowController::applyChoice() const
{
    if (!hasChoice_)
        return;
    OutputSettings& setting = currentSetting();
    setUnlessEmpty(setting, &OutputSettings::setAEncoder, choice_[0]);
    setUnlessEmpty(setting, &OutputSettings::setASamplerate, choice_[1]);
    setUnlessEmpty(setting, &OutputSettings::setABitrate, choice_[2]);
    setUnlessEmpty(setting, &OutputSettings::setAChannels, choice_[3]);
}

void JoinerSettingWindowController::button_setting_ok(QObject*)
{
    // Hiding the dialog does not change its widgets, so their values can still be read afterwards.
    endModal();
    setInfoCustom();
}

// Nothing is taken over: the encoder values, tag version, copy and loudness stay as the last OK
// left them.
void JoinerSettingWindowController::button_setting_cancel(QObject*)
{
    endModal();
}

// Reached from both buttons through endModal and from the dialog's rejected signal. The comparison
// keeps it from stopping a modal session that belongs to another window.
bool JoinerSettingWindowController::windowShouldClose()
{
    if (platform::modalWindow() == mWindow)
        platform::stopModal();
    return true;
}

void JoinerSettingWindowController::endModal()
{
    windowShouldClose();
    mWindow->hide();
}
