// SPDX-License-Identifier: GPL-3.0-or-later
// The application as a process, told to stop by a signal in the middle of a join.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Without the environment variable the media are looked for in the current directory.
std::string media(const std::string& name)
{
    const char* dir = std::getenv("SPLICER_MEDIA_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

// Searching backwards from position 0 can match only at the start of the name, so this is a prefix
// test. The directory must exist, or the iterator throws.
bool holdsTemporary(const fs::path& dir)
{
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".splicer-", 0) == 0)
            return true;
    return false;
}

// The bound only keeps a hung process from hanging the suite; the time taken is printed.
constexpr auto kBound = std::chrono::seconds(20);

TEST(AppSignals, StopDuringAJoinRemovesTheTemporaryAndQuits)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // The process id keeps parallel runs apart, and the removal clears what a run that ended
        // early left behind.
        const fs::path dir = fs::temp_directory_path() / ("splicer-appsignal-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string file = media("long10min.mp3");
        const pid_t pid = fork();
        if (pid == 0) {
            execl(SPLICER_SIGNAL_HARNESS, SPLICER_SIGNAL_HARNESS, dir.c_str(), file.c_str(), file.c_str(),
                  static_cast<char*>(nullptr));
            // The child is a copy of the test process, so it must leave by _exit, without running
            // the parent's exit handlers or flushing its buffers a second time.
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        auto until = std::chrono::steady_clock::now() + kBound;
        // The temporary's appearance is the sign that the join is under way; a signal sent earlier
        // would test only the start-up.
        while (!holdsTemporary(dir) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(holdsTemporary(dir)) << "the join did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well inside the run

        const auto sent = std::chrono::steady_clock::now();
        kill(pid, signal);
        int status = 0;
        until = sent + kBound;
        // With WNOHANG the call returns 0 while the child runs, and its pid once it has been
        // reaped and status is filled.
        while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        // Signal 0 delivers nothing and only asks whether the process exists. It succeeds here
        // only if the wait ran out, and the child is then killed and reaped so that none is left
        // over.
        if (kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ADD_FAILURE() << strsignal(signal) << ": still running after " << kBound.count() << " s";
        }
        std::printf("%s: the application ended %lld ms after the signal\n", strsignal(signal),
                    static_cast<long long>(took.count()));
        EXPECT_TRUE(WIFEXITED(status)) << strsignal(signal) << ": it did not end by itself";
        // The process must exit normally with the shell's code for the signal: 143 for SIGTERM
        // (15), 130 for SIGINT (2), 129 for SIGHUP (1).
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << strsignal(signal);
        EXPECT_TRUE(fs::is_empty(dir)) << strsignal(signal); // neither join.mp3 nor its temporary
        fs::remove_all(dir);
    }
}

} // namespace
