// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the last run failed. The status bytes only say that an input failed; the engine also
// records the input path and FFmpeg's reason here so a front end can show it after the run.

#include <string>

// Text of the last failure recorded by the engine ("" when none since the last clear).
std::string lastEngineError();

// Forgets the recorded failure; the engine calls it when a run starts.
void clearEngineError();

// Records a failure (engine use): "<path>: <reason>".
void setEngineError(const std::string& path, const std::string& reason);
