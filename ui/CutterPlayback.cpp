// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's preview controls: play/pause, stop, cut points from the play position,
// and playing the marked span.
#include "ui/CutterController.h"

#include "platform/Localization.h"
#include "waveform/PlayerStatus.h"
#include "waveform/WaveformStrip.h"

#include <QToolButton>

void CutterController::setPlayTooltip(const char* key)
{
    mButCutPlay->setToolTip(platform::localized(key));
}

void CutterController::showPauseLook()
{
    mButCutPlay->setIcon(mImagePause);
    setPlayTooltip("zanting");
}

void CutterController::playAndSetImage()
{
    if (!host_.fileLoaded())
        return;
    switch (mCustomWaveForm->getPlayerStatus()) {
    case STATUS_READY:
    case STATUS_PAUSED:
    case STATUS_STOPPED:
        mCustomWaveForm->playAudio();
        showPauseLook();
        break;
    case STATUS_PLAYING:
        mCustomWaveForm->pauseAudio();
        mButCutPlay->setIcon(mImagePlayActive);
        setPlayTooltip("bf");
        break;
    default:
        break;
    }
}

void CutterController::fileStop()
{
    if (!host_.fileLoaded())
        return;
    switch (mCustomWaveForm->getPlayerStatus()) {
    case STATUS_READY:
    case STATUS_PLAYING:
    case STATUS_PAUSED:
        mCustomWaveForm->stopAudio();
        mButCutPlay->setIcon(mImagePlayActive);
        break;
    default:
        break;
    }
}

// Posted on the main thread: the preview player delivers its end there.
void CutterController::onPlayFinished(const QVariant&)
{
    fileStop();
}

void CutterController::button_play(QObject*) { playAndSetImage(); }
// Stopped already, the button still takes the playhead home: it may have moved since by a seek.
void CutterController::button_stop(QObject*)
{
    if (host_.fileLoaded() && mCustomWaveForm->getPlayerStatus() == STATUS_STOPPED)
        return mCustomWaveForm->stopAudio();
    fileStop();
}

void CutterController::button_left_set(QObject*)
{
    if (!host_.fileLoaded() || mCustomWaveForm->getPlayerStatus() == STATUS_UNINITIALIZED)
        return;
    mCustomWaveForm->setAnchorLeft();
    mCustomWaveForm->update();
}

void CutterController::button_right_set(QObject*)
{
    if (!host_.fileLoaded() || mCustomWaveForm->getPlayerStatus() == STATUS_UNINITIALIZED)
        return;
    mCustomWaveForm->setAnchorRight();
    mCustomWaveForm->update();
}

void CutterController::button_play_clip(QObject*)
{
    if (!host_.fileLoaded())
        return;
    mCustomWaveForm->setPlayClipTime(true);
    mCustomWaveForm->playAudioWithClipTime(0, 0);
    mButCutPlay->setIcon(mImagePause);
}

void CutterController::button_cutter_add(QObject*) { fileOpen(); }
void CutterController::button_cutter_remove(QObject*) { removeAudio(); }
