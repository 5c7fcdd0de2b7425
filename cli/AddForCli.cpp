// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AddForCli.h"

#include <filesystem>

#include "cli/CliSteps.h"
#include "cli/CliTexts.h"

// Turns away a path that is not a regular file before addFile sees it, leaving outcome untouched.
// Either failure prints a refusal and returns false.
bool addForCli(CliIo& io, const std::string& path, AddOutcome& outcome) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        refuse(io, path, clikey::noSuchFile);
        return false;
    }
    outcome = addFile(path, cliText);
    if (!outcome.accepted) {
        refuse(io, path, outcome.refusalKey, outcome.reason);
        return false;
    }
    return true;
}
