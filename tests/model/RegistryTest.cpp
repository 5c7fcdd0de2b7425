// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/model/ModelFixture.h"

using Registry = ModelTest;

TEST_F(Registry, CountsEveryItemOfTheListInUse) {
    EXPECT_EQ(CommonAction::getSeleteCount(), 0);
    for (int i = 0; i < 3; ++i)
        addItem("/a" + std::to_string(i), 0, 1)->setIsSeleted(0);
    EXPECT_EQ(CommonAction::getSeleteCount(), 3);
    CommonAction::selectJoinArray();
    EXPECT_EQ(CommonAction::getSeleteCount(), 0);
    EXPECT_TRUE(CommonAction::joinArraySelected());
}

TEST_F(Registry, IndexPastTheEndOrNegativeGivesTheLastItem) {
    EXPECT_EQ(CommonAction::getSeleteObject(0), nullptr);
    NodeInfo* first = addItem("/a", 0, 1);
    addItem("/b", 0, 1);
    NodeInfo* third = addItem("/c", 0, 1);
    EXPECT_EQ(CommonAction::getSeleteObject(0), first);
    for (int32_t index : {3, 7, -1, INT32_MIN})
        EXPECT_EQ(CommonAction::getSeleteObject(index), third) << index;
}

TEST_F(Registry, FileExistSeesFilesFoldersAndDanglingLinks) {
    auto dir = std::filesystem::temp_directory_path() / ("splicer-registry-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "file").put('x');
    std::filesystem::create_symlink(dir / "nowhere", dir / "link");
    EXPECT_TRUE(CommonAction::fileExist(dir.string()));
    EXPECT_TRUE(CommonAction::fileExist((dir / "file").string()));
    EXPECT_TRUE(CommonAction::fileExist((dir / "link").string()));
    EXPECT_FALSE(CommonAction::fileExist((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}
