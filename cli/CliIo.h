// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the command line writes and how it learns of Ctrl-C; tests pass string streams.

#include <functional>
#include <ostream>

struct CliIo {
    std::ostream& out;                 // results; on success the last line is the output path
    std::ostream& err;                 // messages and progress
    bool errIsTerminal = false;        // live bar when true, plain progress lines otherwise
    std::function<bool()> interrupted; // true once the user asked to stop (may be empty)
    char recordEnd = '\n';            // ends each printed path (and probe line); '\0' with -0
};
