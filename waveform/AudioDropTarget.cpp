// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/AudioDropTarget.h"

#include <QDropEvent>

#include "waveform/AcceptedExtensions.h"
#include "waveform/FileDrop.h"

namespace {

// The first dragged path when it is a local audio file; the others are not looked at.
QString acceptedFirstPath(const QMimeData* mime)
{
    const QString path = firstLocalPath(mime);
    return isAcceptedAudioPath(path) ? path : QString();
}

} // namespace

void acceptAudioDrag(QDropEvent* event)
{
    acceptFileDrag(event, acceptedFirstPath(event->mimeData()));
}

void takeAudioDrop(QDropEvent* event)
{
    takeFileDrop(event, acceptedFirstPath(event->mimeData()));
}
