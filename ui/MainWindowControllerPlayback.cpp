// The cutter's preview controls: play/pause, stop, cut points from the play position,
// and playing the marked span.
#include "ui/MainWindowController.h"

#include "platform/Localization.h"
#include "waveform/PlayerStatus.h"
#include "waveform/customViewWaveForm.h"

#include <QToolButton>

// Drives the waveform view's player from the cutter's buttons and sets the play button's icon to
// match. No play state is kept here: playAndSetImage and fileStop ask getPlayerStatus on every
// call and choose the action from the answer. The playback and cut point handlers do nothing until
// mFileLoaded is set. The end of playback comes in through onPlayFinished and takes the same path
// as the stop button.
void MainWindowController::setPlayTooltip(const char* key)
{
    mButCutPlay->setToolTip(platform::localized(key));
}

void MainWindowController::showPauseLook()
{
    mButCutPlay->setIcon(mImagePause);
    setPlayTooltip("zanting");
}

void MainWindowController::playAndSetImage()
{
    if (!mFileLoaded)
        return;
    // One button serves as a toggle: a ready, paused or stopped player starts, a playing one
    // pauses. With any other status neither the player nor the button changes.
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

void MainWindowController::fileStop()
{
    if (!mFileLoaded)
        return;
    // STATUS_STOPPED is not among the cases, so in that state stopAudio is not called again.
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
void MainWindowController::onPlayFinished(const QVariant&)
{
    fileStop();
}

void MainWindowController::button_play(QObject*) { playAndSetImage(); }
void MainWindowController::button_stop(QObject*) { fileStop(); }

void MainWindowController::button_left_set(QObject*)
{
    // A cut point is taken from the player, so a loaded file is not enough: the player must be
    // initialised too.
    if (!mFileLoaded || mCustomWaveForm->getPlayerStatus() == STATUS_UNINITIALIZED)
        return;
    mCustomWaveForm->setAnchorLeft();
    mCustomWaveForm->update();
}

void MainWindowController::button_right_set(QObject*)
{
    if (!mFileLoaded || mCustomWaveForm->getPlayerStatus() == STATUS_UNINITIALIZED)
        return;
    mCustomWaveForm->setAnchorRight();
    mCustomWaveForm->update();
}

void MainWindowController::button_play_clip(QObject*)
{
    if (!mFileLoaded)
        return;
    mCustomWaveForm->setPlayClipTime(true);
    mCustomWaveForm->playAudioWithClipTime(0, 0);
    mButCutPlay->setIcon(mImagePause);
}

void MainWindowController::button_cutter_add(QObject*) { fileOpen(); }
void MainWindowController::button_cutter_remove(QObject*) { removeAudio(); }
