// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a window first appears.

class QWidget;

namespace platform {

// Moves the window so that its frame is centred on the screen it is on (the primary screen
// when it has none yet).
void centreOnScreen(QWidget* window);

} // namespace platform
