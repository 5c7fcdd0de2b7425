// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FileLists.h"

#include <filesystem>

namespace {
FileList* inUse = nullptr; // nullptr: the cutter list, as at start-up
}

FileList& FileLists::cutArray() {
    static FileList list;
    return list;
}

FileList& FileLists::joinArray() {
    static FileList list;
    return list;
}

FileList& FileLists::fileArray() { return inUse ? *inUse : cutArray(); }
void FileLists::selectCutArray() { inUse = &cutArray(); }
void FileLists::selectJoinArray() { inUse = &joinArray(); }
bool FileLists::joinArraySelected() { return &fileArray() == &joinArray(); }

int32_t FileLists::count() { return static_cast<int32_t>(fileArray().size()); }

ListedFile* FileLists::itemAt(int32_t index) {
    FileList& list = fileArray();
    if (list.empty())
        return nullptr;
    // Taken unsigned, so a negative index is a very large one and gives the last item.
    auto n = static_cast<uint32_t>(index);
    return n < list.size() ? list[n].get() : list.back().get();
}

bool FileLists::fileExist(const std::string& path) {
    // symlink_status: a dangling link is "something there" too; writing through it would
    // create or replace a file the name was meant to avoid. An unanswerable test counts as taken.
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    return true;
}
