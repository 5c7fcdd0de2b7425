// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlaybackWorker.h"

#include <algorithm>
#include <cmath>

#include "player/DeviceAudioOutput.h"
#include "player/PlaybackClock.h"
#include "player/PreviewDecoder.h"
#include "player/SilentAudioOutput.h"
#include "platform/SystemLog.h"

namespace {
// How often the output is topped up; well inside its 200 ms queue.
constexpr int kPumpIntervalMs = 10;
}

// The timer is a child of the worker, so moveToThread() takes it along and it fires on the
// playback thread. No output is opened here; that waits for the first play().
PlaybackWorker::PlaybackWorker(std::unique_ptr<PreviewDecoder> decoder, const QAudioDevice& device,
                               const QAudioFormat& format, double duration,
                               std::shared_ptr<PlaybackClock> clock)
    : decoder_(std::move(decoder))
    , device_(device)
    , format_(format)
    , duration_(duration)
    , clock_(std::move(clock))
    , pumpTimer_(this)
{
    pumpTimer_.setTimerType(Qt::PreciseTimer);
    pumpTimer_.setInterval(kPumpIntervalMs);
    connect(&pumpTimer_, &QTimer::timeout, this, [this] { pump(); });
}

PlaybackWorker::~PlaybackWorker() = default;

void PlaybackWorker::shutdown()
{
    // The timer stops before the objects that pump() uses go away. With decoder_ null and playing_
    // false, a play, pause or seek still in the event queue returns at its first check.
    pumpTimer_.stop();
    playing_ = false;
    output_.reset();
    decoder_.reset();
}

void PlaybackWorker::play()
{
    // ended_ holds until seek() clears it.
    if (!decoder_ || playing_ || ended_)
        return;
    playing_ = true;
    // The output opens on the first play and is kept across pauses. A seek before that only
    // positions the decoder and sets segmentBytes_ to 0, which matches the count of a fresh
    // output.
    if (!output_)
        startOutput();
    else
        output_->resume();
    pump(); // the first audio goes out now, not a timer interval later
    pumpTimer_.start();
}

void PlaybackWorker::pause()
{
    if (!playing_)
        return;
    playing_ = false;
    pumpTimer_.stop();
    publishPosition();
    // No null check is needed: playing_ is set only in play(), which always leaves an output in
    // place.
    output_->suspend();
}

void PlaybackWorker::seek(quint64 generation, double seconds, bool play)
{
    if (!decoder_)
        return;
    generation_ = generation;
    ended_ = false;
    // Discarding comes before restartAt(), which takes the output's byte count as the new zero
    // point. Audio queued from the old position would otherwise still be heard after the jump.
    if (output_)
        output_->discardQueued();
    restartAt(seconds);
    lastPosition_ = seconds;
    // If the main thread has begun a newer seek meanwhile, the clock drops this report.
    clock_->publish(generation_, seconds);
    if (playing_)
        pump();
    else if (play)
        this->play();
}

void PlaybackWorker::startOutput()
{
    if (!device_.isNull()) {
        auto device = std::make_unique<DeviceAudioOutput>(device_, format_);
        if (device->start()) {
            output_ = std::move(device);
            return;
        }
    }
    qCInfo(splicerLog) << "no sound device: keeping time silently";
    startSilentOutput();
}

void PlaybackWorker::startSilentOutput()
{
    // bytesForDuration() takes microseconds, so this is the bytes of one second: 192000 for 48 kHz
    // stereo with 16-bit samples.
    output_ = std::make_unique<SilentAudioOutput>(format_.bytesForDuration(1'000'000), format_.bytesPerFrame());
    output_->start();
    clock_->silent = true;
}

// The sound server went away mid-play: carry on from what was heard, without sound.
void PlaybackWorker::switchToSilent()
{
    qCWarning(splicerLog) << "sound device lost at" << lastPosition_ << "s: keeping time silently";
    startSilentOutput();
    if (!playing_)
        output_->suspend();
    // This must follow the change of output, so that segmentBytes_ is read from the new one, which
    // counts from 0. The decoder had run ahead of what was heard, so the queued but unheard part
    // is decoded again.
    restartAt(lastPosition_);
}

// Decoding starts over at `seconds`, and the output's position counts from there.
void PlaybackWorker::restartAt(double seconds)
{
    std::string error;
    if (!decoder_->seek(seconds, error))
        qCWarning(splicerLog) << "preview seek failed:" << error.c_str();
    pending_.clear();
    pendingOffset_ = 0;
    decoderDone_ = false;
    segmentStart_ = seconds;
    segmentBytes_ = output_ ? output_->bytesWritten() : 0;
}

void PlaybackWorker::pump()
{
    if (!output_ || ended_)
        return;
    if (output_->failed())
        switchToSilent();
    fill();
    publishPosition();
    // Decoding finishes ahead of the sound. The end counts only once pending_ is used up and the
    // output has played all it was given; otherwise the queued tail would be cut off.
    if (decoderDone_ && pendingOffset_ >= pending_.size()
        && output_->bytesPlayed() >= output_->bytesWritten())
        finish();
}

// Tops up the output with as much decoded PCM as it takes.
void PlaybackWorker::fill()
{
    const qint64 frameBytes = format_.bytesPerFrame();
    for (;;) {
        if (pendingOffset_ >= pending_.size() && !refillPending())
            return;
        qint64 room = output_->bytesFree();
        // Only whole sample frames are offered: with 4-byte frames, a room of 1023 bytes becomes
        // 1020.
        room -= room % frameBytes;
        if (room <= 0)
            return;
        const qint64 left = qint64(pending_.size() - pendingOffset_);
        const qint64 taken = output_->write(reinterpret_cast<const char*>(pending_.data()) + pendingOffset_,
                                            std::min(room, left));
        if (taken <= 0)
            return;
        // The output may take less than offered; the rest stays in pending_ for the next round.
        pendingOffset_ += size_t(taken);
        if (!soundReported_) {
            soundReported_ = true;
            emit soundStarted();
        }
    }
}

bool PlaybackWorker::refillPending()
{
    if (decoderDone_)
        return false;
    pendingOffset_ = 0;
    std::string error;
    const PreviewDecoder::Status status = decoder_->readPcm(pending_, error);
    if (status == PreviewDecoder::Status::Ok)
        return true;
    // A file that stops decoding part way ends there, as if it were shorter.
    if (status == PreviewDecoder::Status::Error)
        qCWarning(splicerLog) << "preview decoding stopped:" << error.c_str();
    // readPcm() leaves pending_ empty here and the offset is 0, so the end test in pump() sees
    // nothing left to write.
    decoderDone_ = true;
    return false;
}

void PlaybackWorker::publishPosition()
{
    if (!output_)
        return;
    const double bytesPerSecond = format_.bytesForDuration(1'000'000);
    // Only bytes of the current segment count. With segmentStart_ 30, segmentBytes_ 192000, 576000
    // bytes played and 192000 bytes per second, 384000 bytes were heard, giving 32 s.
    const qint64 heard = std::max<qint64>(0, output_->bytesPlayed() - segmentBytes_);
    double position = segmentStart_ + heard / bytesPerSecond;
    if (std::isfinite(duration_))
        position = std::min(position, duration_);
    lastPosition_ = position;
    clock_->publish(generation_, position);
}

void PlaybackWorker::finish()
{
    ended_ = true;
    playing_ = false;
    pumpTimer_.stop();
    // The final position is published before the signal, because the player reads the clock when
    // it handles it.
    publishPosition();
    emit reachedEnd(generation_);
}
