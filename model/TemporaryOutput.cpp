// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TemporaryOutput.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "model/MessageKeys.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr char kPrefix[] = ".splicer-";
constexpr size_t kTagLength = 8;

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string randomTag() {
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, sizeof kDigits - 2);
    std::string tag(kTagLength, 'x');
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

// ".splicer-" and eight tag characters, then nothing or an extension: only names a run makes.
bool isTemporaryName(const char* name) {
    const std::string text(name);
    if (text.size() < sizeof kPrefix - 1 + kTagLength || text.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
        return false;
    for (size_t i = sizeof kPrefix - 1; i < sizeof kPrefix - 1 + kTagLength; ++i)
        if (!std::islower(static_cast<unsigned char>(text[i])) && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    const size_t rest = sizeof kPrefix - 1 + kTagLength;
    return text.size() == rest || text[rest] == '.';
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Everything is checked on what the name holds at that moment: a regular file (never through
// a link), old enough, and its lock free; and the name still holds that very file when it goes.
bool removeIfStale(int dirFd, const char* name, int minAgeSeconds) {
    struct stat before {};
    if (fstatat(dirFd, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode) ||
        std::time(nullptr) - before.st_mtime < minAgeSeconds)
        return false;
    int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {}, now {};
    if (fstat(fd, &opened) == 0 && sameInode(opened, before) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(now, opened))
        removed = unlinkat(dirFd, name, 0) == 0;
    close(fd);
    return removed;
}

} // namespace

TemporaryFile createTemporaryFor(const std::string& finalPath, std::string& error) {
    std::filesystem::path path(finalPath);
    std::string folder = path.parent_path().string();
    if (folder.empty())
        folder = ".";
    removeStaleTemporaries(folder);
    std::string extension = path.extension().string(); // with its dot
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = folder + "/" + kPrefix + randomTag() + extension;
        // 0666 under the umask: the finished file gets the permissions any new file would.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Nobody else knows the name yet, so the lock cannot be taken; where the file
            // system has no locks the file is still usable, only not told apart when left.
            flock(fd, LOCK_EX | LOCK_NB);
            return TemporaryFile(candidate, fd);
        }
        if (errno != EEXIST) {
            error = systemReason(errno);
            return {};
        }
    }
    error = systemReason(EEXIST);
    return {};
}

int removeStaleTemporaries(const std::string& folder, int minAgeSeconds) {
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = fdopendir(dup(dirFd));
    int removed = 0;
    while (dir) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        if (isTemporaryName(entry->d_name) && removeIfStale(dirFd, entry->d_name, minAgeSeconds))
            ++removed;
    }
    if (dir)
        closedir(dir);
    close(dirFd);
    return removed;
}

TemporaryFile::~TemporaryFile() {
    if (lockFd_ >= 0)
        close(lockFd_);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(std::exchange(other.lockFd_, -1)) {
    other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        if (lockFd_ >= 0)
            close(lockFd_);
        path_ = std::move(other.path_);
        other.path_.clear();
        lockFd_ = std::exchange(other.lockFd_, -1);
    }
    return *this;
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

std::string replaceWithOutput(const std::string& temporary, const std::string& finalPath) {
    if (std::rename(temporary.c_str(), finalPath.c_str()) == 0)
        return {};
    const std::string reason = systemReason(errno);
    std::remove(temporary.c_str());
    return reason;
}
