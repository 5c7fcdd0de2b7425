// SPDX-License-Identifier: GPL-3.0-or-later
// Adding the cutter's file (open panel, drop, command line) and removing it.
#include "ui/CutterController.h"

#include "engine/probe/FormatExtension.h"

#include "model/AddFiles.h"
#include "model/FileLists.h"
#include "platform/Localization.h"
#include "platform/OpenPanel.h"
#include "platform/SystemLog.h"
#include "ui/CutterSplits.h"
#include "ui/NamedPicture.h"
#include "waveform/AcceptedExtensions.h"
#include "waveform/PlayerStatus.h"
#include "waveform/TimeField.h"
#include "waveform/DropPicture.h"
#include "waveform/WaveformStrip.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

using platform::localized;

void CutterController::fileOpen()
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

void CutterController::onDropFileChange(const QVariant& object)
{
    const QString path = object.toString();
    if (path.isEmpty())
        return;
    // The cutter's replace step would take every other row off the joiner's list.
    if (!host_.isShown()) {
        host_.addToJoiner(path);
        return;
    }
    if (!acceptAsCurrentFile(QUrl::fromLocalFile(path)))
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
    removeAudio();
    splits_->reset(int32_t(mDurationValue), mUrl.toLocalFile());
    host_.setFileLoaded(true);
    storeUrl(mUrl);
    // The strip counts in the probe's length, as the time fields do.
    mCustomWaveForm->openAudioURL(mUrl, double(mDurationValue) / 1000);
    showPauseLook();
}

void CutterController::showLoadedStrip()
{
    o_.mTextFileName->setText(mUrl.toLocalFile());
    setNamedPicture(mImageView, "bg_black");
    mCustomWaveForm->setHidden(false);
    setTimeFieldsEditable(true);
}

void CutterController::showAddedFile(const AddOutcome& outcome)
{
    mDurationValue = outcome.durationMs;
    mTextStartPoint->setText(mCustomWaveForm->timeToString(0));
    const QString duration = mCustomWaveForm->timeToString(outcome.duration);
    mTextEndPoint->setText(duration);
    mTextClipTime->setText(duration);
    mTextTotalTime->setText(duration);
    showPauseLook();
    showLoadedStrip();
}

void CutterController::storeUrl(const QUrl& url)
{
    const QFileInfo file(url.toLocalFile());
    mExtension = pathExtension(file.filePath());
    mFileName = mExtension.isEmpty() ? file.fileName() : file.fileName().chopped(mExtension.size() + 1);
    if (mExtension.isEmpty()) // the cut is written in the container the file really holds
        mExtension = QString::fromStdString(extensionOfFormat(QFile::encodeName(file.filePath()).toStdString()));
}

void CutterController::removeAudio()
{
    if (!host_.fileLoaded())
        return;
    if (mCustomWaveForm->getPlayerStatus() == STATUS_PLAYING)
        mCustomWaveForm->stopAudio();
    mCustomWaveForm->update();
    host_.setFileLoaded(false);
    splits_->reset(0, QString());
    removeObject();
}

// Removes every other entry, starting with the first. The cutter relies on this: right
// after an add its list holds the previous record and the new one, and only the previous
// one must go.
void CutterController::removeObject()
{
    FileList& list = FileLists::fileArray();
    for (size_t index = 0; index < list.size(); ++index)
        list.erase(list.begin() + std::ptrdiff_t(index));
}
