// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named images of the application's resources (":/images/<name>.svg"):
// "n2play", "n2pause", "n2stop", "black", "bg_black", "mp_thumb",
// the placeholder pictures "bg_title" (cutter) and "bg_title_join" (joiner),
// and the application icon "splicer".

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

// The image as an icon (scales crisply on buttons); null when the name is unknown.
QIcon namedImage(const QString& name);
// The image rendered at its natural size, or at `size` when given; null when unknown.
QPixmap namedPixmap(const QString& name, const QSize& size = QSize());
// Whether a resource of that name exists.
bool hasNamedImage(const QString& name);

} // namespace platform
