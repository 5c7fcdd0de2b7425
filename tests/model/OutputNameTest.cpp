// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "model/MessageKeys.h"
#include "model/OutputName.h"

namespace fs = std::filesystem;

// Checks against a real temporary folder how output paths are chosen: the plain name while it is
// free, otherwise the first free number, and an error key with an empty path when no name can be
// used. Tests create the occupying entries first and then compare the path they get back.
class OutputName : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("splicer-names-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void touch(const std::string& name) { std::ofstream(dir / name).put('x'); }

    fs::path dir;
};

TEST_F(OutputName, CutIsNamedAfterFileAndTimesAndNumberedWhenTaken) {
    std::string folder = dir.string();
    const std::string base = "song(00:00:01.000-00:00:05.500)";
    EXPECT_EQ(cutOutputPath(folder, "song", "wav", 1000, 5500).path, folder + "/" + base + ".wav");
    touch(base + ".wav");
    touch(base + "_0.wav");
    // Numbers start at 0, so with the plain name and _0 taken the next one is _1.
    EXPECT_EQ(cutOutputPath(folder, "song", "wav", 1000, 5500).path, folder + "/" + base + "_1.wav");
}

TEST_F(OutputName, JoinIsJoinMp3AndAFolderCountsAsTaken) {
    std::string folder = dir.string();
    EXPECT_EQ(joinOutputPath(folder).path, folder + "/join.mp3");
    fs::create_directory(dir / "join.mp3");
    EXPECT_EQ(joinOutputPath(folder).path, folder + "/join_0.mp3");
}

TEST_F(OutputName, OnlyAnExistingEntryIsTakenAndADanglingLinkIsOne) {
    // The link's target does not exist, so a check that follows links would call the name free.
    // The entry itself has to count.
    fs::create_symlink(dir / "nowhere", dir / "join.mp3");
    EXPECT_EQ(joinOutputPath(dir.string()).path, (dir / "join_0.mp3").string());
}

// A folder that cannot be searched for a free name is refused, not numbered for ever.
TEST_F(OutputName, UnsearchableFolderIsRefusedWithTheReason) {
    fs::create_directory(dir / "sub");
    // A link that points to itself makes every lookup through it fail, so a name there is neither
    // found nor known to be free. Numbering on would meet the same error each time.
    fs::create_symlink("loop", dir / "loop");
    std::string overlong = (dir / "sub").string();
    while (overlong.size() < 5000)
        overlong += "/../sub"; // past PATH_MAX without a deep tree
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "loop").string(), "Too many levels of symbolic links"},
        {overlong, "File name too long"},
    };
    for (const auto& [folder, reason] : cases) {
        for (const OutputPath& result : {joinOutputPath(folder), cutOutputPath(folder, "song", "wav", 0, 1000)}) {
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.key, key::outputNameUnusable);
            EXPECT_EQ(result.detail, reason);
            EXPECT_EQ(result.path, "");
        }
    }
}

TEST_F(OutputName, NumberingStopsAtItsBound) {
    touch("join.mp3");
    // Together with the plain name this takes every number from 0 to kMaxOutputNumber - 1, leaving
    // none to try.
    for (int n = 0; n < kMaxOutputNumber; ++n)
        touch("join_" + std::to_string(n) + ".mp3");
    OutputPath result = joinOutputPath(dir.string());
    EXPECT_EQ(result.key, key::outputNamesUsedUp);
    EXPECT_EQ(result.path, "");
}

TEST_F(OutputName, AnExtensionTooLongForAnyNameIsRefused) {
    // The dot and 250 characters of extension, plus the 27 of the bracketed times, already pass
    // the usual limit of 255 bytes for a name, so shortening the base name could not help.
    OutputPath result = cutOutputPath(dir.string(), "song", std::string(250, 'x'), 0, 1000);
    EXPECT_EQ(result.key, key::outputNameTooLong);
}

TEST_F(OutputName, NextFreeKeepsTheBaseAndTimesOfATakenName) {
    const std::string base = "song(00:00:01.000-00:00:05.500)";
    touch(base + ".wav");
    touch(base + "_0.wav");
    EXPECT_EQ(nextFreeOutputPath((dir / (base + ".wav")).string()).path, (dir / (base + "_1.wav")).string());
    touch("join_0.mp3");
    // The number is counted on rather than added to: join_0 leads to join_1, not join_0_0, and not
    // back to the free join.mp3.
    EXPECT_EQ(nextFreeOutputPath((dir / "join_0.mp3").string()).path, (dir / "join_1.mp3").string());
}

// Works on the text alone and needs no folder. The last dot of the last component divides it, so
// the dot in a.b is ignored, take.two keeps its own, and the extension keeps its case.
TEST(FileName, SplitsNameAndExtensionOfTheLastComponent) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/music/song.WAV", "song", "WAV"},
        {"/music/a.b/take.two.flac", "take.two", "flac"},
        {"/music/noext", "noext", ""},
    };
    for (auto [path, name, ext] : cases) {
        FileNameParts parts = splitFileName(path);
        EXPECT_EQ(parts.name, name) << path;
        EXPECT_EQ(parts.extension, ext) << path;
    }
}
