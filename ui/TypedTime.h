// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cleaning of a typed cut point: only digits, ':' and '.' stay, one point at most (the
// first), and at most three digits after it. Colons are left as typed: the parser judges them.

#include <QString>

QString cleanTypedTime(const QString& typed);

// Where the caret goes after the text was cleaned: where it was, or the end if that is nearer.
int caretAfterCleaning(int caret, const QString& cleaned);
