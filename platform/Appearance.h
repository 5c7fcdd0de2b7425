// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dark appearance: Fusion style with a dark palette, for the application and for
// each window as it becomes active (dialogs and alerts included).

#include <QPalette>
#include <QString>
#include <QWidget>

namespace platform {

// Posted on the default NotificationCenter whenever a top-level window becomes the
// active window; the object is the window (QVariant holding a QWidget*).
inline const QString kWindowDidBecomeKeyNotification = QStringLiteral("windowDidBecomeKey");

// The dark palette used everywhere.
QPalette darkPalette();
// Sets Fusion and the dark palette application-wide and starts posting
// kWindowDidBecomeKeyNotification. Call once, after the QApplication exists.
void installDarkAppearance();
// Gives one window the dark look (Fusion style palette); safe to call repeatedly.
void setDarkAppearance(QWidget* window);
// Whether the window currently has the dark look.
bool hasDarkAppearance(const QWidget* window);

} // namespace platform
