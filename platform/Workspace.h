// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's workspace: open a web address in the browser, show a folder in the file
// manager. Neither waits for the other program. Tests record the calls instead.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "platform/TestSeam.h"

namespace platform {

// Opens an absolute http or https address in the default browser. Anything else
// (a relative or empty address, another scheme) opens nothing and returns false.
bool openURL(const QUrl& url);
// Shows an existing folder in the file manager. An empty path, a missing path or a
// path that is not a folder opens nothing and returns false.
bool openFolder(const QString& path);

// Test seam: while alive, nothing is opened; the calls that would open something are
// recorded (rejected ones are not).
class WorkspaceRecorder : public TestSeam<WorkspaceRecorder> {
public:
    std::vector<QUrl> openedUrls;
    QStringList openedFolders;
};

} // namespace platform
