// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resource files bundled through Qt's resource system, found by name and type
// (the profile is "profile" of type "plist").

#include <QByteArray>
#include <QString>

namespace platform {

// The resource path of name.type (":/profile.plist"), empty when there is no such resource.
QString pathForResource(const QString& name, const QString& type);
// The bytes of name.type; empty when missing or unreadable.
QByteArray resourceData(const QString& name, const QString& type);

} // namespace platform
