#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "OutputName.h"

namespace fs = std::filesystem;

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
    EXPECT_EQ(cutOutputPath(folder, "song", "wav", 1000, 5500).path, folder + "/" + base + "_1.wav");
}

TEST_F(OutputName, JoinIsJoinMp3AndAFolderCountsAsTaken) {
    std::string folder = dir.string();
    EXPECT_EQ(joinOutputPath(folder).path, folder + "/join.mp3");
    fs::create_directory(dir / "join.mp3");
    EXPECT_EQ(joinOutputPath(folder).path, folder + "/join_0.mp3");
}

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
