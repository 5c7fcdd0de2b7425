// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks of the output folder that both front ends make before a run, so a folder that cannot
// take the output is refused with a clear message instead of failing half-way.

#include <string>

// Empty when the folder can take the output, else the message key of what is wrong:
// key::noOutputFolder (empty text), key::folderMissing, key::folderNotAFolder,
// key::folderNotWritable.
std::string folderProblem(const std::string& folder);

// The folder as given, without trailing separators (the root stays "/").
std::string trimFolder(std::string folder);
