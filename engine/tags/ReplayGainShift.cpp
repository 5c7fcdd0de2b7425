// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/ReplayGainShift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <strings.h>

namespace {

// Rewrites the gain and peak entries of a tag list in place after a level change. shiftReplayGain
// classifies every key with unitOf, reads the value with leadingNumber, has shifted format the
// moved number for that unit, and collects the results for the caller. Entries with other keys
// keep their text.
enum class GainUnit { Decibels, Peak, R128 };

std::optional<GainUnit> unitOf(const std::string& key) {
    for (const char* name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_GAIN"})
        if (strcasecmp(key.c_str(), name) == 0)
            return GainUnit::Decibels;
    for (const char* name : {"REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_PEAK"})
        if (strcasecmp(key.c_str(), name) == 0)
            return GainUnit::Peak;
    for (const char* name : {"R128_TRACK_GAIN", "R128_ALBUM_GAIN"})
        if (strcasecmp(key.c_str(), name) == 0)
            return GainUnit::R128;
    return std::nullopt;
}

// The number a value starts with ("-3.21 dB" gives -3.21), when it is one.
std::optional<double> leadingNumber(const std::string& value) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // No digits leaves end at the start; the finite test also turns away "inf" and "nan", which
    // strtod accepts.
    if (end == value.c_str() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::string shifted(GainUnit unit, double number, double decibels) {
    char text[32];
    switch (unit) {
    case GainUnit::Decibels: std::snprintf(text, sizeof text, "%.2f dB", number - decibels); break;
    // Decibels become a linear factor: +6 dB is about 1.995, so a peak of 0.5 becomes 0.997631.
    case GainUnit::Peak: std::snprintf(text, sizeof text, "%.6f", number * std::pow(10.0, decibels / 20)); break;
    case GainUnit::R128:
        // One dB is 256 steps: -512 moved by +3 dB gives -512 - 768 = -1280.
        std::snprintf(text, sizeof text, "%ld",
                      std::clamp<long>(std::lround(number - decibels * 256), INT16_MIN, INT16_MAX));
        break;
    }
    return text;
}

} // namespace

TagList shiftReplayGain(TagList& tags, double decibels) {
    TagList changed;
    // Leaving early keeps the held text from being reformatted for nothing.
    if (decibels == 0)
        return changed;
    for (auto& [key, value] : tags) {
        const std::optional<GainUnit> unit = unitOf(key);
        const std::optional<double> number = unit ? leadingNumber(value) : std::nullopt;
        if (!number)
            continue;
        value = shifted(*unit, *number, decibels);
        changed.emplace_back(key, value);
    }
    return changed;
}
