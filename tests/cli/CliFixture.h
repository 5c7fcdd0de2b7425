// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command-line suites share: the generated media, a fresh folder per test, and the
// commands run in-process with their streams captured.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Commands.h"

namespace fs = std::filesystem;

inline std::string media(const std::string& name) {
    const char* dir = std::getenv("SPLICER_MEDIA_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

// The last line of a command's output (the path it wrote), without its line end.
inline std::string lastLine(const std::string& text) {
    std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

// A file's bytes.
inline std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline CliResult runCommand(const std::vector<std::string>& words, std::function<bool()> interrupted = {}) {
    std::ostringstream out, err;
    CliIo io{out, err, false, std::move(interrupted)};
    const int status = runCli(words, io);
    return {status, out.str(), err.str()};
}

// Each test gets an empty folder of its own, removed afterwards.
class CliFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        dir = fs::temp_directory_path() / ("splicer-" + suite + "-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};
