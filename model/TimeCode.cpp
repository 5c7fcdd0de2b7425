// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeCode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Milliseconds of a time, truncated toward zero like every field (1.9996 s is 1999 ms). A float
// holds a typed millisecond only to its own precision (12.345 is 12.3449993...), so a time
// within that precision of a whole millisecond counts as it. The product is taken in double:
// in single precision it is off by several milliseconds past 4.6 hours (99:59:59 showed .008).
// Saturates at the int32 seconds a time code shows.
int64_t truncatedMs(float seconds) {
    if (std::isnan(seconds))
        return 0;
    constexpr double kLimit = 2147483647999.0;
    const double exact = std::clamp(double(seconds) * 1000.0, -kLimit, kLimit);
    const double nearest = std::round(exact);
    const float magnitude = std::fabs(seconds);
    const double precision = (double(std::nextafter(magnitude, INFINITY)) - magnitude) * 1000.0;
    return static_cast<int64_t>(std::fabs(exact - nearest) <= precision ? nearest : std::trunc(exact));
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
    const int64_t totalMs = truncatedMs(seconds);
    // The seconds come from the same count as the milliseconds, so a time a hair under a whole
    // second cannot show that second's start (1.99999994 shows 00:00:02.000, not 00:00:01.000).
    const int32_t whole = static_cast<int32_t>(totalMs / 1000);
    const int32_t rest = whole % 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", whole / 3600, rest / 60, rest % 60,
                  static_cast<int32_t>(totalMs % 1000));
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
