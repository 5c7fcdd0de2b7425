// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files dropped on the strip and on the drop picture. The two differ only in which paths
// they take; both take the first dragged item as a copy and post it as "dropFileChange".

class QDropEvent;
class QMimeData;
class QString;

// The first dragged item as a local path, or "" when it is not a local file.
QString firstLocalPath(const QMimeData* mime);

// Accepts the drag as a copy when `path` is not empty and refuses it otherwise; true when accepted.
bool acceptFileDrag(QDropEvent* event, const QString& path);

// Accepts the drop of `path` and posts it as "dropFileChange"; an empty path refuses it.
void takeFileDrop(QDropEvent* event, const QString& path);
