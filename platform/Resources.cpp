// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Resources.h"

#include <QFile>

namespace platform {

// Finds bundled files by name and type and reads them whole; resourceData relies on
// pathForResource for the existence check. An empty type also drops the dot, so "profile" alone
// becomes ":/profile".
QString pathForResource(const QString& name, const QString& type)
{
    const QString path = type.isEmpty() ? QStringLiteral(":/%1").arg(name)
                                        : QStringLiteral(":/%1.%2").arg(name, type);
    return QFile::exists(path) ? path : QString();
}

QByteArray resourceData(const QString& name, const QString& type)
{
    const QString path = pathForResource(name, type);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace platform
