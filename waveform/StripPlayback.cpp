// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/StripPlayback.h"

#include <QFile>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"
#include "player/PreviewDecoder.h"
#include "player/PreviewPlayer.h"
#include "waveform/CutAnchors.h"
#include "waveform/FieldText.h"

StripPlayback::StripPlayback(const CutAnchors& anchors, Calls calls) : anchors_(anchors), calls_(std::move(calls)) {}

StripPlayback::~StripPlayback() = default;

void StripPlayback::prepare(double lengthSeconds)
{
    length_ = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : std::nan("");
    status_ = STATUS_READY;
}

void StripPlayback::makeReady()
{
    progress_ = 0;
    clip_ = false;
    status_ = STATUS_READY;
}

void StripPlayback::openPlayer(const QString& path)
{
    player_.reset(); // the old player's thread ends before the new one starts
    player_ = std::make_unique<PreviewPlayer>(path);
    qCInfo(splicerLog).noquote() << QStringLiteral("player:%1 url:%2").arg(quintptr(player_.get()), 0, 16).arg(path);
    PreviewPlayer* player = player_.get();
    connect(player, &PreviewPlayer::periodicTime, this, [this, player](double position) { takeReport(player, position); });
    connect(player, &PreviewPlayer::didPlayToEnd, this, [player] {
        platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("playFinished"),
                                                                       QVariant::fromValue<QObject*>(player));
    });
    playWhole();
}

void StripPlayback::takeReport(PreviewPlayer* player, double position)
{
    if (player != player_.get())
        return;
    const double length = fileLength();
    const bool clipMode = clip_ && playingType_ == 1;
    if (clipMode && status_ == STATUS_PLAYING && anchors_.right() > 0 && position > anchors_.right() * length) {
        qCInfo(splicerLog).noquote() << QString::asprintf("player end cur:%f right:%f", position, anchors_.right() * length);
        stopAtStart();
        return; // stopping showed the beginning
    }
    const float before = progress_;
    showPlayhead(position);
    if (status_ == STATUS_PLAYING && calls_.played)
        calls_.played(before, position);
}

// Every move of the playhead (a report, a seek, Stop) shows here, a report at 0 included, so the
// played time never lags behind the playhead.
void StripPlayback::showPlayhead(double seconds)
{
    const double length = fileLength();
    const bool known = std::isfinite(length) && length > 0;
    seconds = known ? std::clamp(seconds, 0.0, length) : std::max(seconds, 0.0);
    setFieldTime(playedTime_, float(seconds));
    if (known)
        setFieldTime(totalTime_, float(length));
    progress_ = known ? float(seconds / length) : 0.f;
    if (calls_.shown)
        calls_.shown();
}

// The player gets the time the strip shows: clamped to the strip's length, which for an MP3 with
// an encoder's header is shorter than the player's own.
void StripPlayback::seekPlayhead(double seconds)
{
    if (!player_ || !std::isfinite(seconds))
        return;
    const double length = fileLength();
    seconds = std::max(0.0, std::isfinite(length) ? std::min(seconds, length) : seconds);
    showPlayhead(seconds);
    player_->seekToTime(qint64(std::llround(seconds * 1e9)));
}

double StripPlayback::fileLength() const
{
    if (std::isfinite(length_))
        return length_;
    return player_ ? player_->duration() : std::nan("");
}

double StripPlayback::playedSeconds() const
{
    return player_ ? player_->currentTime() : 0.0;
}

void StripPlayback::playWhole()
{
    qCInfo(splicerLog) << "play audio";
    if (player_)
        player_->play();
    status_ = STATUS_PLAYING;
    playingType_ = 0;
}

void StripPlayback::playClip()
{
    if (clip_)
        seekPlayhead(anchors_.left() > 0 ? anchors_.left() * fileLength() : 0.0);
    if (player_)
        player_->play();
    status_ = STATUS_PLAYING;
    playingType_ = 1;
}

void StripPlayback::pausePlay()
{
    qCInfo(splicerLog) << "pause audio";
    if (player_)
        player_->pause();
    status_ = STATUS_PAUSED;
}

void StripPlayback::stopAtStart()
{
    qCInfo(splicerLog) << "stop audio";
    // Paused before the seek, so no moment of play after it moves the position off zero.
    if (player_)
        player_->pause();
    seekPlayhead(0.0);
    status_ = STATUS_STOPPED;
    qCInfo(splicerLog).noquote() << QString::asprintf("left:%f right:%f", anchors_.left(), anchors_.right());
}

float StripPlayback::fileDuration(const QString& path)
{
    probe_.reset();
    if (path.isEmpty())
        return 0;
    std::string error;
    probe_ = PreviewDecoder::open(QFile::encodeName(path).toStdString(), error);
    if (!probe_)
        return 0;
    const double length = probe_->duration();
    return std::isfinite(length) ? float(length) : 0.0f;
}
