// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemLog.h"

Q_LOGGING_CATEGORY(splicerLog, "splicer")
