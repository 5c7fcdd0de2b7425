// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineError.h"

#include <mutex>

namespace {
std::mutex errorMutex;
std::string errorText;
} // namespace

std::string lastEngineError() {
    std::lock_guard lock(errorMutex);
    return errorText;
}

void clearEngineError() {
    std::lock_guard lock(errorMutex);
    errorText.clear();
}

void setEngineError(const std::string& path, const std::string& reason) {
    std::lock_guard lock(errorMutex);
    errorText = path.empty() ? reason : path + ": " + reason;
}
