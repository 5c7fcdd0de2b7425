// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small text file (a cue sheet) written in whole or not at all: through a hidden temporary
// beside it, renamed over the target only once complete.

#include <string>

// "" when written, else the reason.
std::string writeWholeFile(const std::string& path, const std::string& text);
