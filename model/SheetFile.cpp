// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SheetFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/TemporaryOutput.h"

// Fills a temporary and renames it over the target, so path holds either its old content or the
// whole new text.
std::string writeSheet(const std::string& path, const std::string& text)
{
    std::string problem;
    TemporaryFile temporary = createTemporaryFor(path, problem);
    if (temporary.empty())
        return problem;
    std::ofstream file(temporary.path(), std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a full disk shows in fail() while the old file is still in
    // place.
    file.close();
    problem = file.fail() ? "the file could not be written" : replaceWithOutput(temporary.path(), path);
    if (!problem.empty())
        std::remove(temporary.path().c_str());
    return problem;
}

bool namesSameFile(const std::string& a, const std::string& b)
{
    // With an error code, a missing path gives false instead of an exception.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}
