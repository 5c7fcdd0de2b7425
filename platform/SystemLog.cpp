// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemLog.h"

// Defines the category under the name that logging rules match.
Q_LOGGING_CATEGORY(splicerLog, "splicer")
