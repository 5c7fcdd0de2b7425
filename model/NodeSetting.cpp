// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeSetting.h"

// Hands out one process-wide NodeSetting, built on the first call.
NodeSetting& currentSetting() {
    static NodeSetting setting;
    return setting;
}
