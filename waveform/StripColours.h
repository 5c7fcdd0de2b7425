// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The background the ruler and the overview share, so the two bands read as one frame.

#include <QColor>

inline const QColor kBandBackground(0x1c, 0x1c, 0x1f);
