// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

// Checks which addresses and folders the workspace agrees to open. A live WorkspaceRecorder
// collects the accepted requests, so the return values can be compared with what was passed on; a
// refused request returns false and is not recorded.
TEST(Workspace, OnlyAbsoluteWebAddressesAreOpened)
{
    struct Case { const char* address; bool opens; };
    // A web scheme alone is not enough: the last row has https but no host and is refused.
    const Case cases[] = {
        {"https://splicer.example/help", true},
        {"http://splicer.example/help?lang=en", true},
        {"url", false},          // a key without a text
        {"", false},
        {"splicer.example/help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
    };
    WorkspaceRecorder recorder;
    for (const Case& c : cases)
        EXPECT_EQ(openURL(QUrl(c.address)), c.opens) << c.address;
    ASSERT_EQ(recorder.openedUrls.size(), 2u);
    EXPECT_EQ(recorder.openedUrls[0], QUrl("https://splicer.example/help"));
}

TEST(Workspace, OnlyExistingFoldersAreShown)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("song.mp3");
    QFile(file).open(QIODevice::WriteOnly);
    WorkspaceRecorder recorder;

    EXPECT_TRUE(openFolder(dir.path()));
    EXPECT_FALSE(openFolder(""));
    EXPECT_FALSE(openFolder(dir.filePath("missing")));
    EXPECT_FALSE(openFolder(file)); // a file is never launched
    // Of the four calls only the first is recorded, and as an absolute path.
    EXPECT_EQ(recorder.openedFolders, QStringList({QDir(dir.path()).absolutePath()}));
}
