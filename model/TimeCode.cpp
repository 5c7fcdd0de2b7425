// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeCode.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Truncation toward zero into int32, saturating instead of the undefined out-of-range cast.
int32_t truncateToInt32(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

constexpr size_t kMaxFieldLength = 15;

// Reads one field at pos; false when the parse must fail. Sets atEnd when the text ended.
bool readField(std::string_view text, size_t& pos, int32_t maximum, int32_t& value, bool& atEnd) {
    size_t start = pos;
    int64_t number = 0;
    while (pos < text.size() && text[pos] != ':' && text[pos] != '.') {
        char c = text[pos];
        if (c < '0' || c > '9' || pos - start >= kMaxFieldLength)
            return false;
        number = number * 10 + (c - '0');
        ++pos;
    }
    if (number > maximum)
        return false;
    value = static_cast<int32_t>(number);
    atEnd = pos >= text.size();
    if (!atEnd)
        ++pos; // past the separator
    return true;
}

} // namespace

std::string timeToString(float seconds) {
    int32_t whole = truncateToInt32(seconds);
    int32_t totalMs = truncateToInt32(seconds * 1000.0f);
    int32_t rest = whole % 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", whole / 3600, rest / 60, rest % 60, totalMs % 1000);
    return text;
}

std::string msToTimeCode(int32_t ms) {
    if (ms < 0)
        ms = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

namespace {

int32_t parseWithHourLimit(std::string_view text, int32_t maxHours) {
    const int32_t maxima[4] = {maxHours, 99, 99, 999};
    int32_t fields[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        bool atEnd = false;
        if (!readField(text, pos, maxima[i], fields[i], atEnd))
            return -1;
        if (atEnd && i < 3)
            return -1;
    }
    const int64_t ms = int64_t(fields[0]) * 3600000 + fields[1] * 60000 + fields[2] * 1000 + fields[3];
    return ms <= std::numeric_limits<int32_t>::max() ? int32_t(ms) : -1;
}

} // namespace

int32_t parseSpecificStringToMs(std::string_view text) { return parseWithHourLimit(text, 99); }

int32_t parseLongTimeCodeToMs(std::string_view text) {
    return parseWithHourLimit(text, std::numeric_limits<int32_t>::max() / 3600000);
}
