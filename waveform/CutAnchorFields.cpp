// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/CutAnchorFields.h"

#include <QString>
#include <QWidget>

#include "platform/SystemLog.h"
#include "waveform/FieldText.h"

void CutAnchorFields::setFields(QWidget* start, QWidget* end, QWidget* length)
{
    start_ = start;
    end_ = end;
    length_ = length;
}

float CutAnchorFields::placeLeft(double seconds, double duration)
{
    const bool endMoved = anchors_.placeLeft(float(seconds / duration));
    const float start = float(anchors_.left() * duration);
    setFieldTime(start_, start);
    if (endMoved)
        setFieldTime(end_, float(duration));
    writeLength(duration);
    return start;
}

float CutAnchorFields::placeRight(double seconds, double duration)
{
    if (anchors_.placeRight(float(seconds / duration)))
        setFieldTime(start_, 0);
    qCInfo(splicerLog).noquote() << QString::asprintf("set right:%f", anchors_.right());
    setFieldTime(end_, float(anchors_.right() * duration));
    writeLength(duration);
    return float(anchors_.right() * duration);
}

float CutAnchorFields::placeLeftAt(float fraction, double duration)
{
    anchors_.placeLeftWithin(fraction);
    return float(fraction * duration);
}

float CutAnchorFields::placeRightAt(float fraction, double duration)
{
    anchors_.placeRightWithin(fraction);
    return float(anchors_.right() * duration);
}

void CutAnchorFields::writeLength(double duration)
{
    setFieldTime(length_, float((anchors_.right() - anchors_.left()) * duration));
}
