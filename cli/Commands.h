// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of splicer-cli; each takes the words after its name and returns the exit status.

#include <string>
#include <vector>

#include "cli/CliIo.h"

int probeCommand(const std::vector<std::string>& words, CliIo& io);
int cutCommand(const std::vector<std::string>& words, CliIo& io);
int joinCommand(const std::vector<std::string>& words, CliIo& io);
int peaksCommand(const std::vector<std::string>& words, CliIo& io);
int splitCommand(const std::vector<std::string>& words, CliIo& io);
int loudnessCommand(const std::vector<std::string>& words, CliIo& io);
int gainCommand(const std::vector<std::string>& words, CliIo& io);

// Dispatches on the first word ("probe", "cut", "join", "split", "peaks", "loudness", "gain", "--help").
int runCli(const std::vector<std::string>& words, CliIo& io);
