// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play position shared by the main thread and the playback thread. A seek starts a new
// generation on the main thread with the target as position; the playback thread's reports
// of an older generation are dropped, so a position from before the seek never shows after it.

#include <QtGlobal>
#include <atomic>
#include <mutex>

struct PlaybackClock {
    // Main thread: a seek to `position` starts `generation`.
    void beginSeek(quint64 generation, double position)
    {
        std::lock_guard lock(mutex);
        generation_ = generation;
        position_ = position;
    }

    // Playback thread: the position heard now, within `generation`.
    void publish(quint64 generation, double position)
    {
        std::lock_guard lock(mutex);
        if (generation == generation_)
            position_ = position;
    }

    double position() const
    {
        std::lock_guard lock(mutex);
        return position_;
    }

    std::atomic<bool> silent{false};

private:
    mutable std::mutex mutex;
    quint64 generation_ = 0;
    double position_ = 0;
};
