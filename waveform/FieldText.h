// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's time displays may be line edits or labels; the strip writes either.

class QString;
class QWidget;

void setFieldText(QWidget* field, const QString& text);
// The time as "HH:MM:SS.mmm", the form every time field shows.
void setFieldTime(QWidget* field, float seconds);
