#include "TemporaryOutput.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "MessageKeys.h"

namespace {

constexpr int kNameAttempts = 100;

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string randomTag() {
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, sizeof kDigits - 2);
    std::string tag(8, 'x');
    for (char& c : tag)
        c = kDigits[pick(source)];
    return tag;
}

// Where renameat2 cannot promise "no replace" (a file system without it), a hard link can:
// link() fails on an existing name. 0 or an errno.
int linkWithoutReplacing(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    return errno;
}

// Moves from to to unless an entry is at to: 0, EEXIST or another errno.
int moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    int linked = linkWithoutReplacing(from, to);
    if (linked != EPERM && linked != ENOTSUP && linked != EOPNOTSUPP)
        return linked;
    // Neither is offered (some FUSE and FAT mounts): the best left is to look, then move.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string createTemporaryFor(const std::string& finalPath, std::string& error) {
    std::filesystem::path path(finalPath);
    std::string folder = path.parent_path().string();
    std::string extension = path.extension().string(); // with its dot
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = (folder.empty() ? "." : folder) + "/.splicer-" + randomTag() + extension;
        // 0666 under the umask: the finished file gets the permissions any new file would.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            error = systemReason(errno);
            return {};
        }
    }
    error = systemReason(EEXIST);
    return {};
}

OutputPath publishOutput(const std::string& temporary, const std::string& finalPath) {
    OutputPath target{finalPath, "", ""};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        int result = moveWithoutReplacing(temporary, target.path);
        if (result == 0)
            return target;
        if (result != EEXIST) {
            std::remove(temporary.c_str());
            return {"", key::runFailed, systemReason(result)};
        }
        target = nextFreeOutputPath(finalPath);
        if (!target.ok()) {
            std::remove(temporary.c_str());
            return target;
        }
    }
    std::remove(temporary.c_str());
    return {"", key::outputNamesUsedUp, ""};
}
