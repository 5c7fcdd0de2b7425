// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/DropPicture.h"

#include <QDragEnterEvent>
#include <QDropEvent>

#include "waveform/FileDrop.h"
#include "platform/SystemLog.h"

DropPicture::DropPicture(QWidget* parent)
    : QLabel(parent)
{
    qCInfo(splicerLog) << "drop picture ready";
    setAcceptDrops(true);
}

void DropPicture::dragEnterEvent(QDragEnterEvent* event)
{
    qCInfo(splicerLog) << "drag entered.";
    acceptFileDrag(event, firstLocalPath(event->mimeData()));
}

void DropPicture::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QLabel::dragLeaveEvent(event);
}

void DropPicture::dropEvent(QDropEvent* event)
{
    qCInfo(splicerLog) << "file dropped";
    takeFileDrop(event, firstLocalPath(event->mimeData()));
}
