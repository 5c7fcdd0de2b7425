// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Start buttons of both views name their shortcut, as the player's buttons do.

#include "platform/Localization.h"

#include <QKeySequence>
#include <QString>

inline QString startTooltip(const char* key)
{
    const QString chord = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    return QStringLiteral("%1 (%2)").arg(platform::localized(key), chord);
}
