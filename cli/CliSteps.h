// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps the three commands share: exit codes, messages, running a conversion.

#include <cstdint>
#include <map>
#include <string>

#include "cli/CliIo.h"
#include "model/RunRequest.h"
#include "model/RunPlan.h" // resetModel: every command starts from a fresh state

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // the conversion failed or was cancelled
constexpr int kExitRefused = 2; // usage error or refused input
constexpr int kExitShort = 3;   // written, but shorter than asked (damage inside the span, or the file ends early)

// "splicer-cli: <text of key>[ (<detail>)]" on stderr; returns kExitRefused.
int refuse(CliIo& io, const std::string& subject, const std::string& key, const std::string& detail = "");

// True once the user asked to stop (Ctrl-C).
bool interrupted(const CliIo& io);

// Says on stderr that the conversion was cancelled; returns kExitFailed.
int reportCancelled(CliIo& io);

// A usage problem and where to read the usage; returns kExitRefused.
int usageError(CliIo& io, const std::string& command, const std::string& problem);

// Runs the lists in use through the driver on a worker thread with live progress; Ctrl-C
// cancels and waits for the worker (ending the process, output removed, when the worker does
// not come back soon). Prints the result; on success the path really written to stdout, and
// kExitShort for a cut written shorter than asked, said with where and how much is missing.
int runAndReport(CliIo& io, const RunRequest& info);

// The --id3v2 option of cut and join: 0 when absent, 3 or 4; -1 (problem set) for another value.
int32_t id3v2Option(const std::map<std::string, std::string>& options, std::string& problem);
