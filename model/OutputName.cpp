// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OutputName.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "model/MessageKeys.h"
#include "model/TimeCode.h"

namespace {

// The pieces of a name: stem (shortened when the name is too long), tail kept whole (a cut's
// "(start-end)"), extension.
struct NameParts {
    std::string stem;
    std::string tail;
    std::string extension;
};

enum class Entry { Free, Taken, Unknown };

// Only "no such entry" makes a name free; any other failure of the test says nothing about
// the name, and treating it as "taken" would number for ever.
Entry entryAt(const std::string& path, int& error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0)
        return Entry::Taken;
    if (errno == ENOENT)
        return Entry::Free;
    error = errno;
    return Entry::Unknown;
}

size_t nameLimit(const std::string& folder) {
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// At most limit bytes of text, never ending inside a UTF-8 sequence.
std::string cutAtCharBoundary(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The name with number n (none when negative) in at most limit bytes; "" when even an empty
// stem leaves too little room.
std::string fittedName(const NameParts& parts, int n, size_t limit) {
    std::string rest = parts.tail + (n >= 0 ? "_" + std::to_string(n) : "") + "." + parts.extension;
    if (rest.size() > limit)
        return {};
    return cutAtCharBoundary(parts.stem, limit - rest.size()) + rest;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

OutputPath firstFree(const std::string& folder, const NameParts& parts, int firstNumber) {
    const size_t limit = nameLimit(folder);
    for (int n = firstNumber; n < kMaxOutputNumber; ++n) {
        std::string name = fittedName(parts, n, limit);
        if (name.empty())
            return {"", key::outputNameTooLong, ""};
        std::string candidate = inFolder(folder, name);
        int error = 0;
        switch (entryAt(candidate, error)) {
        case Entry::Free:
            return {candidate, "", ""};
        case Entry::Taken:
            break;
        case Entry::Unknown:
            return {"", key::outputNameUnusable, std::error_code(error, std::generic_category()).message()};
        }
    }
    return {"", key::outputNamesUsedUp, ""};
}

// "stem_12" gives "stem": the number a taken name carried is not part of its base.
std::string withoutNumber(std::string stem) {
    size_t underscore = stem.find_last_of('_');
    if (underscore == std::string::npos || underscore + 1 == stem.size())
        return stem;
    if (stem.find_first_not_of("0123456789", underscore + 1) != std::string::npos)
        return stem;
    stem.erase(underscore);
    return stem;
}

} // namespace

OutputPath cutOutputPath(const std::string& folder, const std::string& fileName, const std::string& extension,
                         int32_t startMs, int32_t endMs) {
    NameParts parts{fileName, "(" + msToTimeCode(startMs) + "-" + msToTimeCode(endMs) + ")", extension};
    return firstFree(folder, parts, -1);
}

std::string cleanFileName(const std::string& text) {
    std::string clean;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool refused = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        clean += refused ? '_' : c;
    }
    const size_t first = clean.find_first_not_of(". ");
    if (first == std::string::npos)
        return {};
    const size_t last = clean.find_last_not_of(". ");
    return clean.substr(first, last - first + 1);
}

OutputPath partOutputPath(const std::string& folder, int number, int digits, const std::string& title,
                          const std::string& extension) {
    std::string numberText = std::to_string(number);
    if (int(numberText.size()) < std::max(digits, 2))
        numberText.insert(0, size_t(std::max(digits, 2)) - numberText.size(), '0');
    const std::string cleaned = cleanFileName(title);
    // The number leads and stays whole when a long title is shortened.
    NameParts parts{numberText + (cleaned.empty() ? "" : " - " + cleaned), "", extension};
    return firstFree(folder, parts, -1);
}

OutputPath changedOutputPath(const std::string& folder, const std::string& fileName, const std::string& tail,
                             const std::string& extension) {
    return firstFree(folder, {fileName, tail, extension}, -1);
}

OutputPath joinOutputPath(const std::string& folder, const std::string& extension) {
    return firstFree(folder, {"join", "", extension}, -1);
}

OutputPath nextFreeOutputPath(const std::string& finalPath) {
    std::filesystem::path path(finalPath);
    std::string name = path.filename().string();
    size_t dot = name.find_last_of('.');
    NameParts parts;
    parts.extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    parts.stem = withoutNumber(name.substr(0, dot));
    // A cut's "(start-end)" stays whole if the stem must be shortened.
    size_t open = parts.stem.find_last_of('(');
    if (!parts.stem.empty() && parts.stem.back() == ')' && open != std::string::npos) {
        parts.tail = parts.stem.substr(open);
        parts.stem.erase(open);
    }
    std::string folder = path.parent_path().string();
    return firstFree(folder.empty() ? "." : folder, parts, 0);
}

FileNameParts splitFileName(const std::string& path) {
    std::filesystem::path last = std::filesystem::path(path).filename();
    std::string extension = last.extension().string();
    if (!extension.empty())
        extension.erase(0, 1); // the dot
    return {last.stem().string(), extension};
}
