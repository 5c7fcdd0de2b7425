// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the preview player's PCM goes: the sound device, or a silent clock that consumes
// it at real-time rate. Byte counts are cumulative since start; "played" bytes are those
// that left the output's queue, so played / bytes-per-second is the time heard so far.
// Used on the playback thread only.

#include <QtGlobal>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual bool start() = 0;
    virtual qint64 bytesFree() = 0;
    virtual qint64 write(const char* data, qint64 length) = 0;
    virtual qint64 bytesWritten() const = 0;
    virtual qint64 bytesPlayed() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Drops what is queued and not yet heard (a seek); it counts as played.
    virtual void discardQueued() = 0;
    // The device went away (sound server gone); nothing more will be played.
    virtual bool failed() const = 0;
};
