// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One search for a file's pauses on a worker thread, so the window stays live: from the
// strip's peaks when they are complete (then only the stretches around candidates are
// decoded), else from the file itself. The completion runs on the main thread; a cancelled
// search completes with the Cancelled status. Destroying the run cancels it and waits.

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "engine/peaks/PauseFinder.h"

class PeakBuckets;

class PauseSearchRun : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const PauseSearch&)>;

    PauseSearchRun(const QString& path, std::shared_ptr<const PeakBuckets> peaks, const PauseSettings& settings,
                   Completion completion, QObject* parent = nullptr);
    ~PauseSearchRun() override;

    void cancel() { cancel_.store(true); }
    bool running() const { return worker_.joinable(); }

    // The search the worker runs, given the strip's peaks (empty when not complete); tests
    // replace it to hold a search open. nullptr restores the real one.
    using Finder = std::function<PauseSearch(const std::string& path, const Peaks& peaks, const PauseSettings&,
                                             const std::atomic<bool>& cancel)>;
    static void setFinder(Finder finder);

private:
    void poll();

    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    PauseSearch result_;
    Completion completion_;
    QTimer poll_;
    std::thread worker_;
};

// The whole of finished peaks as one array; empty when some bucket is not known yet.
Peaks wholePeaks(const PeakBuckets& buckets);
