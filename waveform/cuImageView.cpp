/*
 * Lets a label take a dropped file: a drag is accepted only if its first item is a local file, and
 * the drop checks this again before posting the path as "dropFileChange" on the default
 * notification centre. The label keeps no path itself.
 */
#include "cuImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "NotificationCenter.h"
#include "SystemLog.h"

namespace {

// The first dragged item as a local path, or "" when it is not a local file.
QString firstLocalPath(const QMimeData* mime)
{
    // first() must not be called on an empty list, hence the isEmpty check.
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return {};
    return mime->urls().first().toLocalFile();
}

} // namespace

cuImageView::cuImageView(QWidget* parent)
    : QLabel(parent)
{
    qCInfo(splicerLog) << "custom imageview awakeFromNib";
    setAcceptDrops(true);
}

void cuImageView::dragEnterEvent(QDragEnterEvent* event)
{
    qCInfo(splicerLog) << "drag entered.";
    if (firstLocalPath(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Copy is set explicitly so that the drag's source is not told to move its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void cuImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    qCInfo(splicerLog) << "drag exited.";
    QLabel::dragLeaveEvent(event);
}

void cuImageView::dropEvent(QDropEvent* event)
{
    qCInfo(splicerLog) << "prepareing drag";
    const QString path = firstLocalPath(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    qCInfo(splicerLog) << "perform drag";
    event->setDropAction(Qt::CopyAction);
    event->accept();
    platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("dropFileChange"), path);
}
