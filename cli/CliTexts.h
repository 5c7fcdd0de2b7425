// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// English texts of the message keys, for the command line. A key without text shows as itself.

#include <string>
#include <string_view>

namespace clikey {
inline constexpr const char* cancelled = "cli.cancelled";
inline constexpr const char* noSuchFile = "cli.noSuchFile";
inline constexpr const char* cueNotWritten = "cli.cueNotWritten";
inline constexpr const char* pauseSearchFailed = "cli.pauseSearchFailed";
inline constexpr const char* gainNeedsReencode = "cli.gainNeedsReencode";
inline constexpr const char* gainNoEncoder = "cli.gainNoEncoder";
inline constexpr const char* fadeNeedsReencode = "cli.fadeNeedsReencode";
} // namespace clikey

std::string cliText(std::string_view key);
