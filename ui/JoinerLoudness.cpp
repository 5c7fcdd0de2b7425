// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JoinerLoudness.h"

#include <cmath>

#include "engine/loudness/LoudnessMeter.h"

// Measures queued files one by one on a worker thread and hands each figure back to the main
// thread. A path goes from request through the queue to work, whose result reaches deliver as a
// queued call. The mutex covers the queue, the stop flag and the pointer to the running meter; the
// map of results needs no lock, as the worker never touches it. The thread starts here, so it must
// remain the last member, after all it uses.
JoinerLoudness::JoinerLoudness(QObject* parent) : QObject(parent), worker_([this] { work(); }) {}

JoinerLoudness::~JoinerLoudness()
{
    {
        std::lock_guard lock(guard_);
        stopping_ = true;
        queue_.clear();
        // The meter lives on the worker's stack. The worker clears current_ under this same lock
        // before the meter goes, so the pointer is valid here.
        if (current_)
            current_->cancel();
    }
    wake_.notify_all();
    worker_.join();
}

void JoinerLoudness::request(const std::string& path)
{
    // The empty entry marks the path as asked for; a second request fails to insert and returns,
    // even while the first is still queued.
    if (!known_.emplace(path, std::nullopt).second)
        return;
    {
        std::lock_guard lock(guard_);
        queue_.push_back(path);
    }
    wake_.notify_one();
}

std::optional<double> JoinerLoudness::integratedLufs(const std::string& path) const
{
    const auto found = known_.find(path);
    return found == known_.end() ? std::nullopt : found->second;
}

// A background column takes one core: the join and the window keep the others.
void JoinerLoudness::work()
{
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(guard_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            path = std::move(queue_.front());
            queue_.pop_front();
        }
        LoudnessMeter meter(path, {.stretches = 1});
        {
            std::lock_guard lock(guard_);
            if (stopping_)
                return;
            current_ = &meter;
        }
        const bool failed = static_cast<bool>(meter.measure());
        {
            std::lock_guard lock(guard_);
            current_ = nullptr;
            if (stopping_)
                return;
        }
        const double lufs = failed ? NAN : meter.figures().integratedLufs;
        // Queued to this object: Qt drops it if this is destroyed before it is delivered.
        QMetaObject::invokeMethod(this, [this, path, lufs] { deliver(path, lufs); }, Qt::QueuedConnection);
    }
}

void JoinerLoudness::deliver(const std::string& path, double lufs)
{
    known_[path] = lufs;
    emit measured(QString::fromStdString(path));
}
