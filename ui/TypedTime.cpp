// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TypedTime.h"

#include <QStringList>
#include <algorithm>

QString cleanTypedTime(const QString& typed)
{
    static const QString kept = QStringLiteral("0123456789:.");
    QString text;
    // Code unit by code unit: half of a surrogate pair is never in the set, so both halves go.
    for (QChar unit : typed)
        if (kept.contains(unit))
            text += unit;

    QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() >= 3) {
        const QString first = pieces.takeFirst();
        text = first + QLatin1Char('.') + pieces.join(QString());
        pieces = text.split(QLatin1Char('.'));
    }
    if (pieces.size() == 2 && pieces[1].size() >= 4)
        text = pieces[0] + QLatin1Char('.') + pieces[1].left(3);
    return text;
}

int caretAfterCleaning(int caret, const QString& cleaned)
{
    return std::clamp(caret, 0, int(cleaned.size()));
}
