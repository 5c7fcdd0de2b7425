// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system log: diagnostic lines ("play audio", "open url:%s", ...) go to this category.
#include <QLoggingCategory>
Q_DECLARE_LOGGING_CATEGORY(splicerLog)
