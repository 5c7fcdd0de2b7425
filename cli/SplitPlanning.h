// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split command's ways of placing points, from its options to a plan.

#include <map>
#include <string>

#include "cli/CliIo.h"
#include "model/SplitPlan.h"

using SplitOptions = std::map<std::string, std::string>;

// The one way of placing points the options name; a usage problem when none or several do, or
// an option belongs to another way.
std::string splitMethodProblem(const SplitOptions& options);

// The plan for the file, or the key of its refusal (clikey::cancelled when Ctrl-C stopped a
// pause search); shortestPartMs (one frame of the file's codec) bounds how many parts it may
// have. Only the pause search writes to io (a line saying what it looks for).
PlanOutcome planForOptions(const SplitOptions& options, const std::string& path, int32_t durationMs,
                           int32_t shortestPartMs, CliIo& io);
