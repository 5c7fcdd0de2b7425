// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NodeSetting.h"

NodeSetting& currentSetting() {
    static NodeSetting setting;
    return setting;
}
