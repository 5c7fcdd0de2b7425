// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/SilentAudioOutput.h"

#include <algorithm>

namespace {
// Imitates a device's queue with byte counters and a clock; the PCM itself is not kept. write()
// raises written_, and advance() lets played_ follow as time passes, never beyond written_. The
// other calls that depend on the queue run advance() first.
constexpr qint64 kQueueMs = 200;
}

SilentAudioOutput::SilentAudioOutput(qint64 bytesPerSecond, int bytesPerFrame)
    : bytesPerSecond_(bytesPerSecond)
    , bytesPerFrame_(bytesPerFrame)
    , capacity_(std::max<qint64>(bytesPerFrame, bytesPerSecond * kQueueMs / 1000 / bytesPerFrame * bytesPerFrame))
{
}

bool SilentAudioOutput::start()
{
    clock_.start();
    lastNs_ = 0;
    running_ = true;
    return true;
}

// Lets out what the elapsed time allows. Like a device, it stalls when the queue is empty,
// so time spent waiting for data is not counted.
void SilentAudioOutput::advance()
{
    if (!running_)
        return;
    const qint64 now = clock_.nsecsElapsed();
    carryNs_ += now - lastNs_;
    lastNs_ = now;
    const qint64 frameRate = bytesPerSecond_ / bytesPerFrame_;
    // At 48000 frames per second, 10010000 ns release 480 frames. These cost 10000000 ns, and the
    // other 10000 ns carry over.
    const qint64 frames = carryNs_ * frameRate / 1'000'000'000;
    const qint64 queued = written_ - played_;
    const qint64 bytes = std::min(frames * bytesPerFrame_, queued);
    played_ += bytes;
    carryNs_ -= bytes / bytesPerFrame_ * 1'000'000'000 / frameRate;
    if (played_ == written_)
        carryNs_ = 0; // an empty queue does not bank time
}

qint64 SilentAudioOutput::bytesFree()
{
    advance();
    return capacity_ - (written_ - played_);
}

qint64 SilentAudioOutput::write(const char*, qint64 length)
{
    advance();
    const qint64 taken = std::min(length, capacity_ - (written_ - played_));
    if (taken <= 0)
        return 0;
    written_ += taken;
    return taken;
}

qint64 SilentAudioOutput::bytesPlayed()
{
    advance();
    return played_;
}

void SilentAudioOutput::suspend()
{
    advance();
    running_ = false;
}

void SilentAudioOutput::resume()
{
    if (running_)
        return;
    // Time spent suspended is skipped.
    lastNs_ = clock_.nsecsElapsed();
    running_ = true;
}

void SilentAudioOutput::discardQueued()
{
    advance();
    // Dropped bytes count as played, so both totals only grow and the worker can measure a new
    // segment from bytesWritten().
    played_ = written_;
    carryNs_ = 0;
}
