// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run writes its output under a hidden temporary name beside the final one and gives it the
// final name only when it is complete, so a folder never shows a partial file under a real
// name. The temporary keeps the final extension: the muxer picks the container by it.

#include <string>

#include "model/OutputName.h"

// A run's temporary file, locked (flock) for as long as this lives, so that a later run can
// tell it from one whose process was killed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(std::string path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }

private:
    std::string path_;
    int lockFd_ = -1;
};

// Creates an empty, locked file with a fresh hidden name in finalPath's folder; empty with the
// system's reason in error when it cannot. Temporaries that killed runs left in that folder
// go first (see removeStaleTemporaries).
TemporaryFile createTemporaryFor(const std::string& finalPath, std::string& error);

// A run's temporary outlives its process only when the process was killed outright. Removes
// the folder's ".splicer-XXXXXXXX*" regular files that no process holds locked and that have
// not changed for minAgeSeconds (so a run between creating and locking its file is safe);
// leaves everything else alone. Returns how many it removed.
int removeStaleTemporaries(const std::string& folder, int minAgeSeconds = 60);

// Gives temporary the name finalPath, never replacing an entry that appeared there meanwhile
// (the next free numbered name is taken instead). The path it now has, or a refusal; on a
// refusal the temporary is removed.
OutputPath publishOutput(const std::string& temporary, const std::string& finalPath);

// Gives temporary the name finalPath, replacing what was there (for an output the user named
// outright, such as a peaks file). "" when done, else the system's reason; on failure the
// temporary is removed.
std::string replaceWithOutput(const std::string& temporary, const std::string& finalPath);
