// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/WholeFileWrite.h"

#include <cstdio>
#include <fstream>

#include "model/TemporaryOutput.h"

// Closes the temporary before renaming it: buffered text is flushed by close, so a late write
// error still shows in fail() while the target is untouched.
std::string writeWholeFile(const std::string& path, const std::string& text)
{
    std::string problem;
    TemporaryFile temporary = createTemporaryFor(path, problem);
    if (temporary.empty())
        return problem;
    std::ofstream file(temporary.path(), std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    problem = file.fail() ? "the file could not be written" : replaceWithOutput(temporary.path(), path);
    if (!problem.empty())
        std::remove(temporary.path().c_str());
    return problem;
}
