// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registry of the two file lists and of the list in use. Lists live on the main thread;
// the worker reads them only at the start of a run, while the front end keeps them still.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "model/ListedFile.h"

using FileList = std::vector<std::unique_ptr<ListedFile>>;

class FileLists {
public:
    FileLists() = delete;

    static FileList& cutArray();
    static FileList& joinArray();
    // The list in use: always cutArray or joinArray (cutArray at start-up).
    static FileList& fileArray();
    static void selectCutArray();  // the cutter view was chosen
    static void selectJoinArray(); // the joiner view was chosen
    static bool joinArraySelected();

    // Number of items in fileArray, ticked or not.
    static int32_t count();
    // Item n of fileArray; an index past the end or negative gives the last item;
    // nullptr for an empty list.
    static ListedFile* itemAt(int32_t index);
    // True when a file or a folder exists at path.
    static bool fileExist(const std::string& path);
};
