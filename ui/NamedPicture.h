// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a named image of the resources in a picture label.

#include "platform/NamedImage.h"

#include <QLabel>

inline void setNamedPicture(QLabel* label, const char* name)
{
    label->setPixmap(platform::namedPixmap(QString::fromLatin1(name)));
}
