// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NamedImage.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>

namespace platform {
namespace {

QString imagePath(const QString& name)
{
    // Names are plain words; anything with a path separator is not one of ours.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return QStringLiteral(":/images/%1.svg").arg(name);
}

} // namespace

bool hasNamedImage(const QString& name)
{
    const QString path = imagePath(name);
    return !path.isEmpty() && QFile::exists(path);
}

QIcon namedImage(const QString& name)
{
    if (!hasNamedImage(name))
        return {};
    return QIcon(imagePath(name));
}

QPixmap namedPixmap(const QString& name, const QSize& size)
{
    if (!hasNamedImage(name))
        return {};
    QImageReader reader(imagePath(name));
    if (size.isValid())
        reader.setScaledSize(size);
    return QPixmap::fromImage(reader.read());
}

} // namespace platform
