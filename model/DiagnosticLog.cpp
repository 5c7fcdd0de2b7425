// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DiagnosticLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// Formats printf-style lines and hands them to one replaceable callback, kept in a function-local
// static so that it exists whenever it is first asked for, even during static initialisation.
DiagnosticSink& sink() {
    static DiagnosticSink s;
    return s;
}
} // namespace

void setDiagnosticSink(DiagnosticSink s) { sink() = std::move(s); }

void diagnosticLog(const char* format, ...) {
    if (!sink())
        return;
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring the length uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    sink()(std::string(text.data(), static_cast<size_t>(length)));
}
