// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fine peaks of the stretch the zoomed strip shows, decoded on a thread of its own. Only the
// newest request counts: one that arrives while another decodes abandons it. The file stays
// open between requests, so a seek can use what the last one learnt of it.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/peaks/PeakBuckets.h"

struct FinePeaks {
    QString path;
    int64_t firstSample = 0; // where bucket 0 starts
    std::shared_ptr<const PeakBuckets> buckets;
};

class RangePeaksLoader : public QObject {
    Q_OBJECT
public:
    explicit RangePeaksLoader(QObject* parent = nullptr);
    ~RangePeaksLoader() override; // abandons the decode and waits for its thread

    // Opens `path` afresh on the loader's thread and indexes an MP3 file's frames, so that the
    // first stretch of a file just opened does not wait for that (done while its peaks load).
    void prepare(const QString& path);
    // Samples [first, first + count) of `path` in buckets of `samplesPerBucket`.
    void request(const QString& path, int64_t first, int64_t count, int samplesPerBucket);
    // Forgets the file and what was decoded of it.
    void clear();
    // The newest finished stretch; null before one.
    std::shared_ptr<const FinePeaks> latest() const;
    // A stretch or a preparation under way or waiting.
    bool busy() const;

signals:
    // A stretch was decoded.
    void changed();

private:
    struct Request {
        QString path;
        int64_t first = 0;
        int64_t count = 0;
        int samplesPerBucket = 1;
        bool prepareOnly = false;
    };
    struct Worker;
    void run();
    void decode(const Request& request, uint64_t serial);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Request> pending_;      // under mutex_
    bool decoding_ = false;                 // under mutex_
    bool stop_ = false;                     // under mutex_
    uint64_t serial_ = 0;                   // under mutex_: grows with every request and clear
    std::shared_ptr<const FinePeaks> latest_; // under mutex_
    std::atomic<bool> abandon_{false};
    std::unique_ptr<Worker> worker_;
    std::thread thread_;
};
