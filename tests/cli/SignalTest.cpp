// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli as a process, stopped by a signal in the middle of its work.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/cli/CliFixture.h"


namespace {

// splicer-cli with its stdout or stderr (whichever the test watches) on a pipe.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& words, bool watchStdout) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], watchStdout ? STDOUT_FILENO : STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(SPLICER_CLI_PATH)};
            for (const std::string& w : words)
                argv.push_back(const_cast<char*>(w.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        read_ = fds[0];
    }
    ~CliProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (read_ >= 0)
            close(read_);
    }

    // Reads the watched stream until text appears; false at its end.
    bool waitForText(const std::string& text) {
        char buffer[4096];
        while (seen_.find(text) == std::string::npos) {
            ssize_t n = read(read_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            seen_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    // The exit status, or -1 when the process did not exit by itself within the bound.
    int exitStatus(std::chrono::seconds bound) {
        auto until = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int read_ = -1;
    bool reaped_ = false;
    std::string seen_;
};

using Signals = CliFolderTest;

// The bound only keeps a hung process from hanging the suite; promptness is shown by hand.
constexpr std::chrono::seconds kBound{20};

TEST_F(Signals, StopDuringAJoinLeavesNoFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        CliProcess cli({"join", media("long10min.mp3"), media("long10min.mp3"), "--out", dir.string()}, false);
        ASSERT_TRUE(cli.waitForText("% ")) << "the run did not start";
        kill(cli.pid(), signal);
        EXPECT_EQ(cli.exitStatus(kBound), 1) << strsignal(signal);
        EXPECT_TRUE(fs::is_empty(dir)) << strsignal(signal); // neither join.mp3 nor its temporary
    }
}

// SIGKILL leaves the temporary (nothing can remove it then); the next run in the folder does,
// once it is old enough that no run can be between creating and locking it.
TEST_F(Signals, TemporaryOfAKilledJoinIsRemovedByTheNextCut) {
    {
        CliProcess cli({"join", media("long10min.mp3"), media("long10min.mp3"), "--out", dir.string()}, false);
        ASSERT_TRUE(cli.waitForText("% ")) << "the run did not start";
        kill(cli.pid(), SIGKILL);
        EXPECT_EQ(cli.exitStatus(kBound), 128 + SIGKILL);
    }
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].filename().string().rfind(".splicer-", 0), 0u) << left[0];

    CliResult young = runCommand({"cut", media("cbr.mp3"), "--start", "00:00:01.000", "--end", "00:00:02.000",
                                  "--out", dir.string()});
    ASSERT_EQ(young.status, 0) << young.err;
    EXPECT_TRUE(fs::exists(left[0])) << "a minute has not passed: it may be a run just starting";

    fs::last_write_time(left[0], fs::file_time_type::clock::now() - std::chrono::minutes(2));
    CliResult next = runCommand({"cut", media("cbr.mp3"), "--start", "00:00:01.000", "--end", "00:00:02.000",
                                 "--out", dir.string()});
    ASSERT_EQ(next.status, 0) << next.err;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind(".splicer-", 0), 0u) << entry.path();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // the two cuts
}

TEST_F(Signals, StopOutsideARunEndsTheCommandAtOnce) {
    // A probe of many files used to go on to the last one.
    std::vector<std::string> words{"probe"};
    words.insert(words.end(), 5000, media("long10min.mp3"));
    CliProcess cli(words, true);
    ASSERT_TRUE(cli.waitForText("long10min.mp3: "));
    kill(cli.pid(), SIGTERM);
    EXPECT_EQ(cli.exitStatus(kBound), 1);
}

} // namespace
