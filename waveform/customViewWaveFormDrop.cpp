// File drops on customViewWaveForm: audio files only, judged by extension.
#include "customViewWaveForm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "AcceptedExtensions.h"
#include "NotificationCenter.h"
#include "SystemLog.h"

namespace {

// The first dragged path when it is a local audio file; the others are not looked at.
QString acceptedFirstPath(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return {};
    const QString path = mime->urls().first().toLocalFile();
    return isAcceptedAudioPath(path) ? path : QString();
}

} // namespace

void customViewWaveForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptedFirstPath(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void customViewWaveForm::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QWidget::dragLeaveEvent(event);
}

void customViewWaveForm::dropEvent(QDropEvent* event)
{
    const QString path = acceptedFirstPath(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    qCInfo(splicerLog) << "perform drag";
    event->setDropAction(Qt::CopyAction);
    event->accept();
    platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("dropFileChange"), path);
}
