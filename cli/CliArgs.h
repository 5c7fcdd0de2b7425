// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line words split into positional arguments and "--name value" options.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct CliArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // without the leading "--"
    bool help = false;
    std::string error; // non-empty when the words do not fit
};

// valueOptions: the option names that take a value. "--name=value" works too; "--" ends options.
// flagOptions: names that take none (kept with an empty value).
CliArgs parseArgs(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                  const std::set<std::string>& flagOptions = {});

// The decimal integer of the whole text, or nothing.
std::optional<long> wholeNumber(const std::string& text);
