// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OutputSettings.h"

// Holds the process-wide OutputSettings, built empty on the first call.
OutputSettings& currentSetting() {
    static OutputSettings setting;
    return setting;
}
