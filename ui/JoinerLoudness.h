// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The integrated loudness of each file in the joiner's list, measured in the background: one
// worker thread takes the files in the order they were asked for, one at a time, and each result
// comes back to the main thread as measured(path). Results are kept by path, not by row, so a
// row removed or moved meanwhile changes nothing; destroying this (the window closing) stops
// the measure under way and waits for the worker, and a result not yet delivered is dropped.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class LoudnessMeter;

class JoinerLoudness : public QObject {
    Q_OBJECT
public:
    explicit JoinerLoudness(QObject* parent = nullptr);
    ~JoinerLoudness() override;

    // Queues the file unless it is measured or queued already. Main thread.
    void request(const std::string& path);
    // LUFS once measured (-inf for silence, NaN when the file could not be measured); nothing
    // while it is still to come. Main thread.
    std::optional<double> integratedLufs(const std::string& path) const;

signals:
    void measured(const QString& path);

private:
    void work();
    void deliver(const std::string& path, double lufs);

    std::mutex guard_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;     // guarded
    LoudnessMeter* current_ = nullptr;  // guarded: the measure under way, to cancel
    bool stopping_ = false;             // guarded
    std::map<std::string, std::optional<double>> known_; // main thread: asked for, and the result once there
    std::thread worker_;
};
