// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Workspace.h"

#include "platform/SystemLog.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace platform {
namespace {

// Checks a target, then records it if a WorkspaceRecorder is alive or else hands it to the
// desktop. The check comes first in both openers, so tests see the same refusals as users.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

bool openURL(const QUrl& url)
{
    if (!isWebAddress(url)) {
        qCDebug(splicerLog) << "not a web address, nothing opened:" << url.toString();
        return false;
    }
    if (WorkspaceRecorder* recorder = WorkspaceRecorder::current()) {
        recorder->openedUrls.push_back(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool openFolder(const QString& path)
{
    // Only folders: a path typed into the folder field must never launch a file.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // fromLocalFile would turn a relative path into a relative URL, so it is first resolved
    // against the working directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (WorkspaceRecorder* recorder = WorkspaceRecorder::current()) {
        recorder->openedFolders << absolute;
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

} // namespace platform
