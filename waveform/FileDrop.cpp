// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"

QString firstLocalPath(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    return urls.isEmpty() ? QString() : urls.first().toLocalFile();
}

bool acceptFileDrag(QDropEvent* event, const QString& path)
{
    if (path.isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void takeFileDrop(QDropEvent* event, const QString& path)
{
    if (!acceptFileDrag(event, path))
        return;
    qCInfo(splicerLog) << "perform drag";
    platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("dropFileChange"), path);
}
