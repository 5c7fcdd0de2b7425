// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterPlayback.h"

#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "waveform/PlayerStatus.h"
#include "waveform/WaveformStrip.h"

#include <QToolButton>

using platform::localized;

namespace {

// Fills the icon only while it is null, so calling loadIcons again keeps the pictures already
// loaded, and a name that gave a null icon is tried again.
void loadOnce(QIcon& icon, const char* name)
{
    if (icon.isNull())
        icon = platform::namedImage(QString::fromLatin1(name));
}

} // namespace

// Every button in the outlets must exist by now, since each is connected here; the strip is first
// used when a button is pressed.
CutterPlayback::CutterPlayback(const Outlets& outlets, std::function<bool()> fileLoaded, QObject* parent)
    : QObject(parent), o_(outlets), fileLoaded_(std::move(fileLoaded))
{
    connect(o_.play, &QToolButton::clicked, this, &CutterPlayback::playOrPause);
    connect(o_.stop, &QToolButton::clicked, this, &CutterPlayback::stopOrRewind);
    connect(o_.markStart, &QToolButton::clicked, this, &CutterPlayback::markStart);
    connect(o_.markEnd, &QToolButton::clicked, this, &CutterPlayback::markEnd);
    connect(o_.playSpan, &QToolButton::clicked, this, &CutterPlayback::playSpan);
}

// Has to run before the show methods, which copy these icons onto the buttons. The active and
// inactive slots get the same picture, so a loaded look differs from an unloaded one only by
// setEnabled in showLoaded.
void CutterPlayback::loadIcons()
{
    loadOnce(icons_.playInactive, "n2play");
    loadOnce(icons_.playActive, "n2play");
    loadOnce(icons_.pause, "n2pause");
    loadOnce(icons_.stopInactive, "n2stop");
    loadOnce(icons_.stopActive, "n2stop");
}

void CutterPlayback::setTooltips()
{
    o_.play->setToolTip(localized("bf"));
    o_.stop->setToolTip(localized("bftz"));
    o_.markStart->setToolTip(localized("szksjqd"));
    o_.markEnd->setToolTip(localized("szjsjqd"));
    o_.playSpan->setToolTip(localized("bfjqdl"));
}

void CutterPlayback::showLoaded(bool loaded)
{
    o_.play->setIcon(loaded ? icons_.playActive : icons_.playInactive);
    o_.play->setEnabled(loaded);
    o_.stop->setIcon(loaded ? icons_.stopActive : icons_.stopInactive);
    o_.stop->setEnabled(loaded);
}

void CutterPlayback::showPlaying()
{
    o_.play->setIcon(icons_.pause);
    o_.play->setToolTip(localized("zanting"));
}

void CutterPlayback::showPaused()
{
    o_.play->setIcon(icons_.playActive);
    o_.play->setToolTip(localized("bf"));
}

void CutterPlayback::playOrPause()
{
    if (!fileLoaded_())
        return;
    // The strip's own status picks the direction, so no separate playing flag can drift from it. A
    // status not listed, such as STATUS_UNINITIALIZED, changes neither the sound nor the button.
    switch (o_.strip->getPlayerStatus()) {
    case STATUS_READY:
    case STATUS_PAUSED:
    case STATUS_STOPPED:
        o_.strip->playAudio();
        showPlaying();
        break;
    case STATUS_PLAYING:
        o_.strip->pauseAudio();
        showPaused();
        break;
    default:
        break;
    }
}

void CutterPlayback::stop()
{
    if (!fileLoaded_())
        return;
    switch (o_.strip->getPlayerStatus()) {
    case STATUS_READY:
    case STATUS_PLAYING:
    case STATUS_PAUSED:
        o_.strip->stopAudio();
        o_.play->setIcon(icons_.playActive);
        break;
    // STATUS_STOPPED lands here, so a second stop does nothing; stopOrRewind handles that case
    // itself.
    default:
        break;
    }
}

// Stopped already, the button still takes the playhead home: it may have moved since by a seek.
void CutterPlayback::stopOrRewind()
{
    // Checked before stop(), which would ignore a stopped strip and leave the playhead where it
    // is.
    if (fileLoaded_() && o_.strip->getPlayerStatus() == STATUS_STOPPED)
        return o_.strip->stopAudio();
    stop();
}

// Looser than the play switch: marks may be set while playing, paused or stopped, as long as the
// strip is initialized.
bool CutterPlayback::stripReady() const
{
    return fileLoaded_() && o_.strip->getPlayerStatus() != STATUS_UNINITIALIZED;
}

void CutterPlayback::markStart()
{
    if (!stripReady())
        return;
    o_.strip->setAnchorLeft();
    o_.strip->update();
}

void CutterPlayback::markEnd()
{
    if (!stripReady())
        return;
    o_.strip->setAnchorRight();
    o_.strip->update();
}

void CutterPlayback::playSpan()
{
    if (!fileLoaded_())
        return;
    // Set before the play call, so the strip is already in clip mode when playing begins.
    o_.strip->setPlayClipTime(true);
    o_.strip->playAudioWithClipTime(0, 0);
    o_.play->setIcon(icons_.pause);
}
