// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/JoinCopy.h"

#include <vector>

#include "engine/cut/SpliceCheck.h"
#include "model/FileLists.h"

// Gathers the joiner list's input paths in list order and has spliceRefusal judge them against an
// output name built from the first item's format; its answer becomes the refusal as it stands.
JoinCopyCheck checkJoinCopy(bool encodeLossyAgain) {
    const FileList& list = FileLists::joinArray();
    JoinCopyCheck check;
    if (list.empty()) {
        check.refusal = "no files to join";
        return check;
    }
    std::vector<std::string> paths;
    for (const auto& item : list)
        paths.push_back(item->inputFile());
    check.extension = list.front()->outFormat();
    check.refusal = spliceRefusal(paths, "join." + check.extension, "joining", encodeLossyAgain);
    return check;
}
