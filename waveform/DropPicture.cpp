// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/cuImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>

#include "waveform/FileDrop.h"
#include "platform/SystemLog.h"

cuImageView::cuImageView(QWidget* parent)
    : QLabel(parent)
{
    qCInfo(splicerLog) << "custom imageview awakeFromNib";
    setAcceptDrops(true);
}

void cuImageView::dragEnterEvent(QDragEnterEvent* event)
{
    qCInfo(splicerLog) << "drag entered.";
    acceptFileDrag(event, firstLocalPath(event->mimeData()));
}

void cuImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QLabel::dragLeaveEvent(event);
}

void cuImageView::dropEvent(QDropEvent* event)
{
    qCInfo(splicerLog) << "prepareing drag";
    takeFileDrop(event, firstLocalPath(event->mimeData()));
}
