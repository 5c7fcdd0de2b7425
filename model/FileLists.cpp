// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CommonAction.h"

#include <filesystem>

namespace {
NodeList* inUse = nullptr; // nullptr: the cutter list, as at start-up
}

NodeList& CommonAction::cutArray() {
    static NodeList list;
    return list;
}

NodeList& CommonAction::joinArray() {
    static NodeList list;
    return list;
}

NodeList& CommonAction::fileArray() { return inUse ? *inUse : cutArray(); }
void CommonAction::selectCutArray() { inUse = &cutArray(); }
void CommonAction::selectJoinArray() { inUse = &joinArray(); }
bool CommonAction::joinArraySelected() { return &fileArray() == &joinArray(); }

int32_t CommonAction::getSeleteCount() { return static_cast<int32_t>(fileArray().size()); }

NodeInfo* CommonAction::getSeleteObject(int32_t index) {
    NodeList& list = fileArray();
    if (list.empty())
        return nullptr;
    // Taken unsigned, so a negative index is a very large one and gives the last item.
    auto n = static_cast<uint32_t>(index);
    return n < list.size() ? list[n].get() : list.back().get();
}

bool CommonAction::fileExist(const std::string& path) {
    // symlink_status: a dangling link is "something there" too; writing through it would
    // create or replace a file the name was meant to avoid. An unanswerable test counts as taken.
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    return true;
}
