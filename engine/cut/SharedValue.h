// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value the engine's worker records during a run and a front end reads after it (the last
// failure, the note, what a short cut lacks): each read and write under the value's own lock.

#include <mutex>
#include <utility>

template <typename T>
class SharedValue {
public:
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    void clear() { set(T()); }

private:
    mutable std::mutex mutex_;
    T value_{};
};
