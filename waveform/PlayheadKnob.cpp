// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/PlayheadKnob.h"

#include <QPainter>

#include "platform/NamedImage.h"

void PlayheadKnob::load(int height)
{
    if (height_ >= 0)
        return;
    height_ = height;
    const QPixmap natural = platform::namedPixmap(QStringLiteral("mp_thumb"));
    if (!natural.isNull())
        image_ = platform::namedPixmap(QStringLiteral("mp_thumb"), QSize(natural.width(), height_));
}

void PlayheadKnob::paint(QPainter& painter, int x, int bottom) const
{
    if (!image_.isNull())
        painter.drawPixmap(x, bottom - image_.height(), image_);
}
