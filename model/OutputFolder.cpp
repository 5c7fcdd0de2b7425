// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OutputFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "model/MessageKeys.h"

// Tests a folder with stat and then access, giving the key of the first obstacle met, and strips
// trailing slashes from a path.
std::string folderProblem(const std::string& folder) {
    if (folder.empty())
        return key::noOutputFolder;
    struct stat info {};
    // ENOTDIR means a parent in the path is a plain file.
    if (stat(folder.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? key::folderMissing : key::folderNotWritable;
    if (!S_ISDIR(info.st_mode))
        return key::folderNotAFolder;
    // Writing needs w, finding a free name needs x (search).
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return key::folderNotWritable;
    return {};
}

std::string trimFolder(std::string folder) {
    // "/out//" becomes "/out", while "//" stops at "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
