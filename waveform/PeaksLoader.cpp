// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/PeaksLoader.h"

#include <QFile>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/peaks/PeaksBuilder.h"
#include "platform/SystemLog.h"

namespace {
constexpr int kPollMs = 50;
constexpr int kSketchSlots = 256;

// Builds given up on: each is joined on a thread of its own, so the window never waits for a
// decode step to notice its cancel (a slow disk, a long seek).
struct Retired {
    std::mutex guard;
    std::condition_variable allGone;
    int count = 0;
};

Retired& retired()
{
    // Never destroyed: a retiring thread may still be leaving its last lock as the process ends.
    static Retired* r = new Retired;
    return *r;
}
} // namespace

struct PeaksLoader::Job {
    Job(const QString& path, const PeaksCache& cache)
        : path(path), cache(cache), builder(QFile::encodeName(path).toStdString()) {}
    ~Job() {
        builder.cancel();
        if (thread.joinable())
            thread.join();
    }

    void run();
    void show(std::shared_ptr<const PeakBuckets> next) {
        std::lock_guard lock(mutex);
        buckets = std::move(next);
    }

    const QString path;
    const PeaksCache cache;
    PeaksBuilder builder;
    std::thread thread;
    mutable std::mutex mutex;
    std::shared_ptr<const PeakBuckets> buckets; // under mutex
    std::atomic<bool> complete{false};
    std::atomic<bool> finished{false};
};

void PeaksLoader::Job::run() {
    // The file as the build finds it; peaks of a file that changed meanwhile are not kept.
    const std::optional<FileStamp> opened = PeaksCache::stamp(path);
    if (std::optional<Peaks> cached = cache.load(path)) {
        show(std::make_shared<PeakBuckets>(std::move(*cached)));
        complete = true;
    } else if (StepError error = builder.open()) {
        qCWarning(splicerLog).noquote() << "peaks:" << path << QString::fromStdString(error.reason);
    } else {
        builder.prepare(builder.defaultSamplesPerBucket());
        show(builder.buckets());
        builder.sketch(kSketchSlots);
        PeaksOutcome outcome = builder.build();
        if (outcome.status == PeaksOutcome::Status::Done) {
            if (opened)
                cache.save(path, outcome.peaks, *opened);
            show(std::make_shared<PeakBuckets>(std::move(outcome.peaks)));
            complete = true;
        } else if (outcome.status == PeaksOutcome::Status::Failed) {
            qCWarning(splicerLog).noquote() << "peaks:" << path << QString::fromStdString(outcome.error);
        }
    }
    finished = true;
}

PeaksLoader::PeaksLoader(PeaksCache cache, QObject* parent) : QObject(parent), cache_(std::move(cache)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &PeaksLoader::poll);
}

PeaksLoader::~PeaksLoader()
{
    retire(std::move(job_));
    // The process may end after this: no build of ours may outlive the loader.
    Retired& r = retired();
    std::unique_lock lock(r.guard);
    r.allGone.wait(lock, [&r] { return r.count == 0; });
}

void PeaksLoader::retire(std::unique_ptr<Job> job)
{
    if (!job)
        return;
    job->builder.cancel();
    Retired& r = retired();
    {
        std::lock_guard lock(r.guard);
        ++r.count;
    }
    auto gone = [&r] {
        std::lock_guard lock(r.guard);
        --r.count;
        r.allGone.notify_all();
    };
    Job* old = job.release();
    try {
        std::thread([old, gone] {
            delete old; // joins the build's thread
            gone();
        }).detach();
    } catch (const std::system_error&) {
        delete old; // no thread to spare: joined here
        gone();
    }
}

void PeaksLoader::start(const QString& path) {
    clear();
    job_ = std::make_unique<Job>(path, cache_);
    Job* job = job_.get();
    try {
        job->thread = std::thread([job] { job->run(); });
    } catch (const std::system_error&) {
        job_.reset(); // no thread to spare: the strip keeps its artwork
        return;
    }
    poll_.start();
}

void PeaksLoader::clear() {
    poll_.stop();
    const bool hadSomething = buckets() != nullptr;
    retire(std::move(job_));
    seenBuckets_ = nullptr;
    seenGeneration_ = 0;
    if (hadSomething)
        emit changed();
}

std::shared_ptr<const PeakBuckets> PeaksLoader::buckets() const {
    if (!job_)
        return nullptr;
    std::lock_guard lock(job_->mutex);
    return job_->buckets;
}

bool PeaksLoader::complete() const { return job_ && job_->complete; }

bool PeaksLoader::running() const { return job_ && !job_->finished; }

void PeaksLoader::poll() {
    const bool finished = job_->finished;
    const std::shared_ptr<const PeakBuckets> now = buckets();
    const uint64_t generation = now ? now->generation() : 0;
    if (now.get() != seenBuckets_ || generation != seenGeneration_) {
        seenBuckets_ = now.get();
        seenGeneration_ = generation;
        emit changed();
    }
    if (finished)
        poll_.stop();
}
