// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Diagnostic lines of the model (the driver's run log). They carry no behaviour: by default
// they go nowhere; a front end may route them to its log.

#include <functional>
#include <string>

using DiagnosticSink = std::function<void(const std::string& line)>;

// Replaces the sink (nullptr: drop the lines). Not thread-safe: set it before a run starts.
void setDiagnosticSink(DiagnosticSink sink);

// printf-style line to the sink.
void diagnosticLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
