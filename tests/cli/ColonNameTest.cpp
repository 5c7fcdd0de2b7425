// SPDX-License-Identifier: GPL-3.0-or-later
// A relative file name with a colon is a local file, not a protocol: "Intro:Live.mp3" in the
// current folder is probed, cut and written like any other name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "tests/cli/CliFixture.h"


namespace {

// Runs the test inside a fresh folder, so relative names resolve there.
class ColonName : public CliFolderTest {
protected:
    void SetUp() override {
        CliFolderTest::SetUp();
        home = fs::current_path();
        fs::current_path(dir);
        fs::create_directory("Take:2");
        fs::copy_file(media("cbr.mp3"), "Intro:Live.mp3");
    }
    void TearDown() override {
        fs::current_path(home);
        CliFolderTest::TearDown();
    }

    int run(const std::vector<std::string>& words, std::string& out, std::string& err) {
        CliResult result = runCommand(words);
        out = result.out;
        err = result.err;
        return result.status;
    }

    fs::path home;
};

} // namespace

TEST_F(ColonName, RelativeNameWithAColonIsProbedAndCut) {
    std::string out, err;
    ASSERT_EQ(run({"probe", "Intro:Live.mp3"}, out, err), 0) << err;
    EXPECT_EQ(out.rfind("Intro:Live.mp3: 00:00:10.0", 0), 0u) << out;

    ASSERT_EQ(run({"cut", "Intro:Live.mp3", "--start", "00:00:01.000", "--end", "00:00:03.000", "--out", "Take:2"},
                  out, err),
              0)
        << err;
    const std::string written = out.substr(0, out.find_last_not_of('\n') + 1);
    const std::string name = written.substr(written.find_last_of('\n') + 1);
    ASSERT_TRUE(fs::is_regular_file(name)) << name;
    EXPECT_EQ(run({"probe", name}, out, err), 0) << err;
    EXPECT_NE(out.find(": 00:00:02.0"), std::string::npos) << out;
}
