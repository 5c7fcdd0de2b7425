// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a text file the user named outright (a cue sheet of the parts): whole or not at all.

#include <string>

// Writes text to path through a hidden temporary beside it that then replaces whatever path
// held; "" when written, else the reason. A process that may be stopped by a signal should
// hold the signal back around the call, so the temporary is never left behind.
std::string writeSheet(const std::string& path, const std::string& text);

// Whether the two paths name one existing file (through links and different spellings).
bool namesSameFile(const std::string& a, const std::string& b);
