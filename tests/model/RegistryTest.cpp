// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/model/ModelFixture.h"

using Registry = ModelTest;

// The items are unselected on purpose, so the count cannot depend on selection. After the switch
// the count is 0, because the three items went into the list that was in use before.
TEST_F(Registry, CountsEveryItemOfTheListInUse) {
    EXPECT_EQ(FileLists::count(), 0);
    for (int i = 0; i < 3; ++i)
        addItem("/a" + std::to_string(i), 0, 1)->setIsSelected(0);
    EXPECT_EQ(FileLists::count(), 3);
    FileLists::selectJoinArray();
    EXPECT_EQ(FileLists::count(), 0);
    EXPECT_TRUE(FileLists::joinArraySelected());
}

TEST_F(Registry, IndexPastTheEndOrNegativeGivesTheLastItem) {
    EXPECT_EQ(FileLists::itemAt(0), nullptr);
    ListedFile* first = addItem("/a", 0, 1);
    addItem("/b", 0, 1);
    ListedFile* third = addItem("/c", 0, 1);
    EXPECT_EQ(FileLists::itemAt(0), first);
    // With three items the valid indexes are 0 to 2. Both 3, just past the end, and INT32_MIN, the
    // lowest value possible, give the third item; only an empty list gives nullptr.
    for (int32_t index : {3, 7, -1, INT32_MIN})
        EXPECT_EQ(FileLists::itemAt(index), third) << index;
}

TEST_F(Registry, FileExistSeesFilesFoldersAndDanglingLinks) {
    auto dir = std::filesystem::temp_directory_path() / ("splicer-registry-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "file").put('x');
    // The link's target is never created. A check that followed links would report this name as
    // free.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link");
    EXPECT_TRUE(FileLists::fileExist(dir.string()));
    EXPECT_TRUE(FileLists::fileExist((dir / "file").string()));
    EXPECT_TRUE(FileLists::fileExist((dir / "link").string()));
    EXPECT_FALSE(FileLists::fileExist((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}
