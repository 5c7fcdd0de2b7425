// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/TimeField.h"

#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"

TimeField::TimeField(QWidget* parent)
    : QLineEdit(parent)
{
    // textEdited fires for typing, pasting and undo, never for setText, so the times the
    // view writes into the field do not come back as user edits.
    connect(this, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void TimeField::textDidChange()
{
    qCInfo(splicerLog) << "textDidChange";
    platform::NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("onTextDidChangeNotify"), QVariant::fromValue<QObject*>(this));
}
