// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/RangePeaksLoader.h"

#include <QFile>

#include "engine/peaks/PeaksRange.h"
#include "platform/SystemLog.h"

// The worker thread's own reading of the file.
struct RangePeaksLoader::Worker {
    QString path;
    std::unique_ptr<RangeDecoder> decoder;

    RangeDecoder& decoderFor(const QString& wanted, bool afresh) {
        if (!decoder || path != wanted || afresh) {
            decoder = std::make_unique<RangeDecoder>(QFile::encodeName(wanted).toStdString());
            path = wanted;
        }
        return *decoder;
    }
};

RangePeaksLoader::RangePeaksLoader(QObject* parent) : QObject(parent), worker_(std::make_unique<Worker>()) {
    thread_ = std::thread([this] { run(); });
}

RangePeaksLoader::~RangePeaksLoader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        abandon_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// Afresh: what was kept of a file by the same name may describe an older version of it.
void RangePeaksLoader::prepare(const QString& path) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::make_unique<Request>(Request{path, 0, 0, 1, true});
    }
    wake_.notify_all();
}

void RangePeaksLoader::request(const QString& path, int64_t first, int64_t count, int samplesPerBucket) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::make_unique<Request>(Request{path, first, count, samplesPerBucket});
        ++serial_;
        abandon_ = true; // whatever runs now is stale
    }
    wake_.notify_all();
}

void RangePeaksLoader::clear() {
    std::lock_guard lock(mutex_);
    pending_.reset();
    latest_.reset();
    ++serial_;
    abandon_ = true;
}

std::shared_ptr<const FinePeaks> RangePeaksLoader::latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

bool RangePeaksLoader::busy() const {
    std::lock_guard lock(mutex_);
    return decoding_ || pending_;
}

void RangePeaksLoader::run() {
    for (;;) {
        Request request;
        uint64_t serial = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_)
                break;
            request = std::move(*pending_);
            pending_.reset();
            serial = serial_;
            abandon_ = false;
            decoding_ = true;
        }
        if (request.prepareOnly) {
            worker_->decoderFor(request.path, true).prepare(); // a failure shows with the first stretch
            std::lock_guard lock(mutex_);
            decoding_ = false;
            continue;
        }
        decode(request, serial);
    }
    worker_->decoder.reset();
}

void RangePeaksLoader::decode(const Request& request, uint64_t serial) {
    auto fine = std::make_shared<FinePeaks>();
    fine->path = request.path;
    RangePeaks range;
    bool decoded = false;
    RangeDecoder& decoder = worker_->decoderFor(request.path, false);
    if (StepError error = decoder.decode(request.first, request.count, request.samplesPerBucket, abandon_, range))
        qCWarning(splicerLog).noquote() << "fine peaks:" << request.path << QString::fromStdString(error.reason);
    else
        decoded = range.peaks.bucketCount() > 0;
    if (decoded) {
        fine->firstSample = range.firstSample;
        fine->buckets = std::make_shared<PeakBuckets>(std::move(range.peaks));
    }
    bool fresh = false;
    {
        std::lock_guard lock(mutex_);
        decoding_ = false;
        fresh = decoded && serial == serial_;
        if (fresh)
            latest_ = std::move(fine);
    }
    if (fresh)
        QMetaObject::invokeMethod(this, &RangePeaksLoader::changed, Qt::QueuedConnection);
}
