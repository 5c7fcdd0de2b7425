// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip's peaks in the background: from the cache when a valid entry exists, else built
// (a coarse sketch first, then the exact buckets as the ranges fill) and then cached. Opening
// another file cancels the running build, which winds down on a thread of its own: the window
// never waits for a decode. Destroying the loader waits for every build it gave up on.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "engine/peaks/PeakBuckets.h"
#include "waveform/PeaksCache.h"

class PeaksLoader : public QObject {
    Q_OBJECT
public:
    explicit PeaksLoader(PeaksCache cache = PeaksCache(), QObject* parent = nullptr);
    ~PeaksLoader() override;

    // Starts on the audio file at `path`; what the previous file had is dropped.
    void start(const QString& path);
    // Cancels the running build and forgets what was known.
    void clear();

    // What can be drawn now; null before anything is known.
    std::shared_ptr<const PeakBuckets> buckets() const;
    // True once the peaks are complete (from the cache or a finished build).
    bool complete() const;
    // True while the background work runs.
    bool running() const;

signals:
    // Something new can be drawn.
    void changed();

private:
    struct Job;
    void poll();
    static void retire(std::unique_ptr<Job> job);

    PeaksCache cache_;
    std::unique_ptr<Job> job_;
    QTimer poll_;
    uint64_t seenGeneration_ = 0;
    const PeakBuckets* seenBuckets_ = nullptr;
};
