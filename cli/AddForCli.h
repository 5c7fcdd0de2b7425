// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add step as the command line uses it: a missing file or a refusal becomes a message.

#include <string>

#include "model/AddFiles.h"
#include "cli/CliIo.h"

// Adds path to the list in use; false (message written) when it cannot be used.
bool addForCli(CliIo& io, const std::string& path, AddOutcome& outcome);
