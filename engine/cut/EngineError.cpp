// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineError.h"

#include "engine/cut/SharedValue.h"

namespace {
// One shared text holds the last failure, each new one replacing it.
SharedValue<std::string> errorText;
} // namespace

std::string lastEngineError() { return errorText.get(); }

void clearEngineError() { errorText.clear(); }

void setEngineError(const std::string& path, const std::string& reason) {
    // Without a path the reason stands alone, with no colon.
    errorText.set(path.empty() ? reason : path + ": " + reason);
}
