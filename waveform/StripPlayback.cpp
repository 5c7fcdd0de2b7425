// SPDX-License-Identifier: GPL-3.0-or-later
// Preview playback of WaveformStrip: the player, its position report and its end.
#include "waveform/WaveformStrip.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "waveform/FieldText.h"
#include "platform/NotificationCenter.h"
#include "waveform/PeaksLoader.h"
#include "waveform/RangePeaksLoader.h"
#include "player/PreviewDecoder.h"
#include "player/PreviewPlayer.h"
#include "platform/SystemLog.h"
#include "model/TimeCode.h"

QString WaveformStrip::timeToString(float seconds)
{
    return QString::fromStdString(::timeToString(seconds));
}

void WaveformStrip::openAudioURL(const QUrl& url, double lengthSeconds)
{
    length_ = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : std::nan("");
    anchors_.reset(0);
    playerStatus_ = STATUS_READY;
    mUrl_ = url;
    fine_->clear();
    view_ = ViewRange();
    // The waveform comes in the background; playback does not wait for it.
    if (url.isLocalFile()) {
        peaks_->start(url.toLocalFile());
        fine_->prepare(url.toLocalFile());
    } else
        peaks_->clear();
    startAudio();
    syncView();
    viewChanged();
}

void WaveformStrip::startAudio()
{
    // Only local files: a remote address gives a player that plays nothing.
    const QString path = mUrl_.isLocalFile() ? mUrl_.toLocalFile() : QString();
    player_.reset(); // the old player's thread ends before the new one starts
    player_ = std::make_unique<PreviewPlayer>(path);
    qCInfo(splicerLog).noquote() << QStringLiteral("player:%1 url:%2")
        .arg(quintptr(player_.get()), 0, 16).arg(path);
    PreviewPlayer* player = player_.get();
    connect(player, &PreviewPlayer::periodicTime, this, [this, player](double position) { tick(player, position); });
    connect(player, &PreviewPlayer::didPlayToEnd, this, [this, player] { playerItemDidReachEnd(player); });
    playAudio();
}

void WaveformStrip::tick(PreviewPlayer* player, double position)
{
    if (player != player_.get())
        return;
    const double duration = currentDuration();
    const bool clipMode = mPlayerClipFlag_ && playingType_ == 1;
    if (clipMode && playerStatus_ == STATUS_PLAYING && anchors_.right() > 0 && position > anchors_.right() * duration) {
        qCInfo(splicerLog).noquote() << QString::asprintf("player end cur:%f right:%f", position, anchors_.right() * duration);
        stopAudio();
        return; // stopping showed the beginning
    }
    const double before = playheadSeconds();
    showPosition(position);
    if (playerStatus_ == STATUS_PLAYING)
        followPlayhead(before, position);
}

// Every move of the playhead (a report, a seek, Stop) shows here, a report at 0 included, so the
// played time never lags behind the playhead.
void WaveformStrip::showPosition(double seconds)
{
    const double duration = currentDuration();
    const bool known = std::isfinite(duration) && duration > 0;
    seconds = known ? std::clamp(seconds, 0.0, duration) : std::max(seconds, 0.0);
    setFieldText(mTextPlayedTime_, timeToString(float(seconds)));
    if (known)
        setFieldText(mTextTotalTime_, timeToString(float(duration)));
    playProgress_ = known ? float(seconds / duration) : 0.f;
    describeForAssistiveTools();
    update();
}

void WaveformStrip::playerItemDidReachEnd(PreviewPlayer* item)
{
    platform::NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("playFinished"), QVariant::fromValue<QObject*>(item));
}

// The player gets the time the strip shows: clamped to the strip's length, which for an MP3 with
// an encoder's header is shorter than the player's own.
void WaveformStrip::seekPlayer(double seconds)
{
    if (!player_ || !std::isfinite(seconds))
        return;
    const double duration = currentDuration();
    seconds = std::max(0.0, std::isfinite(duration) ? std::min(seconds, duration) : seconds);
    showPosition(seconds);
    player_->seekToTime(qint64(std::llround(seconds * 1e9)));
}

double WaveformStrip::currentDuration() const
{
    if (std::isfinite(length_))
        return length_;
    return player_ ? player_->duration() : std::nan("");
}

double WaveformStrip::currentTime() const
{
    return player_ ? player_->currentTime() : 0.0;
}

void WaveformStrip::playAudio()
{
    qCInfo(splicerLog) << "play audio";
    if (player_)
        player_->play();
    playerStatus_ = STATUS_PLAYING;
    playingType_ = 0;
}

void WaveformStrip::playAudioWithClipTime(float, float)
{
    if (mPlayerClipFlag_)
        seekPlayer(anchors_.left() > 0 ? anchors_.left() * currentDuration() : 0.0);
    if (player_)
        player_->play();
    playerStatus_ = STATUS_PLAYING;
    playingType_ = 1;
}

void WaveformStrip::setPlayClipTime(bool clip)
{
    mPlayerClipFlag_ = clip;
}

void WaveformStrip::pauseAudio()
{
    qCInfo(splicerLog) << "pause audio";
    if (player_)
        player_->pause();
    playerStatus_ = STATUS_PAUSED;
}

void WaveformStrip::stopAudio()
{
    qCInfo(splicerLog) << "stop audio";
    // Paused before the seek, so no moment of play after it moves the position off zero.
    if (player_)
        player_->pause();
    seekPlayer(0.0);
    playerStatus_ = STATUS_STOPPED;
    qCInfo(splicerLog).noquote() << QString::asprintf("left:%f right:%f", anchors_.left(), anchors_.right());
}

qint64 WaveformStrip::getPlayerStatus() const
{
    return playerStatus_;
}

float WaveformStrip::fileDuration(const QUrl& url)
{
    mAudioPlayer_.reset();
    if (!url.isLocalFile())
        return 0;
    std::string error;
    mAudioPlayer_ = PreviewDecoder::open(QFile::encodeName(url.toLocalFile()).toStdString(), error);
    if (!mAudioPlayer_)
        return 0;
    const double duration = mAudioPlayer_->duration();
    return std::isfinite(duration) ? float(duration) : 0.0f;
}
