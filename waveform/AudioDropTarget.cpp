// SPDX-License-Identifier: GPL-3.0-or-later
// File drops on WaveformStrip: audio files only, judged by extension.
#include "waveform/WaveformStrip.h"

#include <QDragEnterEvent>
#include <QDropEvent>

#include "waveform/AcceptedExtensions.h"
#include "waveform/FileDrop.h"
#include "platform/SystemLog.h"

namespace {

// The first dragged path when it is a local audio file; the others are not looked at.
QString acceptedFirstPath(const QMimeData* mime)
{
    const QString path = firstLocalPath(mime);
    return isAcceptedAudioPath(path) ? path : QString();
}

} // namespace

void WaveformStrip::dragEnterEvent(QDragEnterEvent* event)
{
    acceptFileDrag(event, acceptedFirstPath(event->mimeData()));
}

void WaveformStrip::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QWidget::dragLeaveEvent(event);
}

void WaveformStrip::dropEvent(QDropEvent* event)
{
    takeFileDrop(event, acceptedFirstPath(event->mimeData()));
}
