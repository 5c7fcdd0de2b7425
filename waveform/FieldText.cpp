// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/FieldText.h"

#include <QLabel>
#include <QLineEdit>

#include "model/TimeCode.h"

void setFieldText(QWidget* field, const QString& text)
{
    // setText, not an edit: a TimeField posts nothing for it.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(field))
        label->setText(text);
}

void setFieldTime(QWidget* field, float seconds)
{
    setFieldText(field, QString::fromStdString(timeToString(seconds)));
}
