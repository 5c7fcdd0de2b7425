// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the sound device when there is none: it takes PCM into a short queue and
// lets it out at real-time rate, so the player keeps time and reaches the end of the file
// exactly as with sound.

#include <QElapsedTimer>

#include "player/AudioOutput.h"

class SilentAudioOutput : public AudioOutput {
public:
    SilentAudioOutput(qint64 bytesPerSecond, int bytesPerFrame);

    bool start() override;
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 length) override;
    qint64 bytesWritten() const override { return written_; }
    qint64 bytesPlayed() override;
    void suspend() override;
    void resume() override;
    void discardQueued() override;
    bool failed() const override { return false; }

private:
    void advance();

    const qint64 bytesPerSecond_;
    const int bytesPerFrame_;
    const qint64 capacity_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 carryNs_ = 0; // time not yet worth a whole sample frame
    qint64 written_ = 0;
    qint64 played_ = 0;
    bool running_ = false;
};
