// SPDX-License-Identifier: GPL-3.0-or-later
// Cut anchors and seeking by click of WaveformStrip.
#include "waveform/WaveformStrip.h"

#include <QMouseEvent>

#include "waveform/FieldText.h"
#include "platform/SystemLog.h"
#include "waveform/WaveGeometry.h"

// Setting the start at or after the end moves the end to the file's end.
float WaveformStrip::setAnchorLeft()
{
    const double duration = currentDuration();
    const bool endMoved = anchors_.placeLeft(float(currentTime() / duration));
    const float start = float(anchors_.left() * duration);
    setFieldText(mTextStartPoint_, timeToString(start));
    if (endMoved)
        setFieldText(mTextEndPoint_, timeToString(float(duration)));
    setFieldText(mTextClipTime_, timeToString(float((anchors_.right() - anchors_.left()) * duration)));
    describeForAssistiveTools();
    return start;
}

// Setting the end at or before the start moves the start to the file's beginning.
float WaveformStrip::setAnchorRight()
{
    const double duration = currentDuration();
    if (anchors_.placeRight(float(currentTime() / duration)))
        setFieldText(mTextStartPoint_, timeToString(0));
    qCInfo(splicerLog).noquote() << QString::asprintf("set right:%f", anchors_.right());
    setFieldText(mTextEndPoint_, timeToString(float(anchors_.right() * duration)));
    setFieldText(mTextClipTime_, timeToString(float((anchors_.right() - anchors_.left()) * duration)));
    describeForAssistiveTools();
    return float(anchors_.right() * duration);
}

float WaveformStrip::setAnchorLeftAt(float fraction)
{
    anchors_.placeLeftWithin(fraction);
    describeForAssistiveTools();
    return float(fraction * currentDuration());
}

float WaveformStrip::setAnchorRightAt(float fraction)
{
    anchors_.placeRightWithin(fraction);
    describeForAssistiveTools();
    return float(anchors_.right() * currentDuration());
}

// A click seeks the preview; it moves no anchor and turns a clip play into a whole-file play.
// A press on the overview moves the zoomed view instead.
void WaveformStrip::mousePressEvent(QMouseEvent* event)
{
    if (playerStatus_ == STATUS_UNINITIALIZED) {
        qCInfo(splicerLog) << "STATUS_UNINITIALIZED";
        return;
    }
    syncView();
    if (pressSplitPoint(event))
        return;
    if (overviewRect().contains(event->position().toPoint()) && view_.total() > 0) {
        draggingOverview_ = true;
        dragOverviewTo(event->position().x());
        return;
    }
    float target = 0;
    if (!view_.isWhole()) {
        // Zoomed, a click means the time drawn under it, to the pixel.
        target = float(view_.timeAt(event->position().x()));
        seekPlayer(target);
    } else if (width() > 2 * kClickInset) {
        const float fraction = wavegeometry::clickFraction(event->position().x(), width(), kClickInset);
        target = float(fraction * currentDuration());
        seekPlayer(target);
    }
    playingType_ = 0;
    qCInfo(splicerLog).noquote() << QString::asprintf("Clicked time : %f", target);
}
