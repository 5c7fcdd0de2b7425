// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typed and read texts (times, cue sheet lines) are taken without the blanks around them.

#include <string_view>

// text without the spaces, tabs and line ends at either end.
inline std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
