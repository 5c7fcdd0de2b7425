// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliArgs.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Sorts words into positionals and options in one pass, stopping at the first misfit with
// args.error set. parseArgs hands each word that starts with "--" to takeOption, which shares its
// index i so that a value in the next word is consumed as well. "--id3v2=3" and "--id3v2 3" both
// store "3" under "id3v2", and a repeated option keeps its last value.
bool takeOption(CliArgs& args, const std::vector<std::string>& words, size_t& i,
                const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions) {
    std::string name = words[i].substr(2);
    std::optional<std::string> value;
    if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.erase(eq);
    }
    if (name == "help" && !value) {
        args.help = true;
        return true;
    }
    if (flagOptions.count(name)) {
        if (value) {
            args.error = "--" + name + " takes no value";
            return false;
        }
        args.options[name] = "";
        return true;
    }
    if (!valueOptions.count(name)) {
        args.error = "unknown option --" + name;
        return false;
    }
    if (!value) {
        if (i + 1 >= words.size()) {
            args.error = "--" + name + " needs a value";
            return false;
        }
        // Taken as it stands, even when it begins with "--"; moving i keeps parseArgs from reading
        // it again.
        value = words[++i];
    }
    args.options[name] = *value;
    return true;
}

} // namespace

CliArgs parseArgs(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                  const std::set<std::string>& flagOptions) {
    CliArgs args;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            args.positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (!takeOption(args, words, i, valueOptions, flagOptions)) {
            return args;
        }
    }
    return args;
}

std::optional<long> wholeNumber(const std::string& text) {
    // Nine digits at most, so the largest, 999999999, fits a 32-bit long and strtol cannot
    // overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 10);
}
