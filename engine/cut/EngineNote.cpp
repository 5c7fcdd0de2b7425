// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineNote.h"

#include <mutex>

namespace {
std::mutex noteMutex;
std::string noteText;
Shortfall shortfall;
} // namespace

std::string lastRunNote() {
    std::lock_guard lock(noteMutex);
    return noteText;
}

void clearRunNote() {
    std::lock_guard lock(noteMutex);
    noteText.clear();
    shortfall = Shortfall();
}

void setRunNote(const std::string& note) {
    std::lock_guard lock(noteMutex);
    noteText = note;
}

Shortfall lastRunShortfall() {
    std::lock_guard lock(noteMutex);
    return shortfall;
}

void setRunShortfall(const Shortfall& written) {
    std::lock_guard lock(noteMutex);
    shortfall = written;
}
