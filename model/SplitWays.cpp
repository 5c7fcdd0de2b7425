// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SplitWays.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "model/MessageKeys.h"
#include "model/TimeCode.h"
#include "model/Trimmed.h"

// Turns typed times, found pauses or a cue sheet file into what the plan builders and the cue
// parser take. Text and sample numbers become milliseconds here, while the order and range of the
// points are left to splitEvery and splitAt.
PlanOutcome splitEveryText(int32_t durationMs, const std::string& every, int32_t shortestPartMs)
{
    const std::string text(trimmed(every));
    const int32_t ms = parseLongTimeCodeToMs(text);
    if (ms < 0)
        return {SplitPlan(), key::splitBadInterval, "'" + text + "' is no time HH:MM:SS.mmm"};
    return splitEvery(durationMs, ms, shortestPartMs);
}

PlanOutcome splitAtList(int32_t durationMs, const std::string& list)
{
    // There is one item more than there are commas, and one part more than there are points, so
    // 9999 times are the most that pass.
    const auto points = std::count(list.begin(), list.end(), ',') + 1;
    if (points >= kMostSplitParts)
        return tooManyParts(int64_t(points) + 1, kMostSplitParts, "in one split");
    std::vector<MarkTime> times;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        const std::string item(trimmed(std::string_view(list).substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        const int32_t ms = parseLongTimeCodeToMs(item);
        if (ms < 0)
            return {SplitPlan(), key::splitPointOutside, "'" + item + "' is no time HH:MM:SS.mmm"};
        // Marks are kept in the order typed, not sorted, so that splitAt can refuse a list that
        // does not rise.
        times.push_back(MarkTime::fromMs(ms));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return splitAt(durationMs, times);
}

PlanOutcome planFromPauses(const PauseSearch& search, int32_t durationMs)
{
    if (search.points.empty() || search.sampleRate <= 0)
        return {SplitPlan(), key::splitNoPauses, ""};
    if (search.points.size() >= size_t(kMostSplitParts))
        return tooManyParts(int64_t(search.points.size()) + 1, kMostSplitParts, "in one split");
    std::vector<MarkTime> times;
    // Adding half the rate rounds to the nearest millisecond: sample 115 at 44100 Hz lies at 2.6
    // ms and becomes 3.
    for (int64_t sample : search.points)
        times.push_back(MarkTime::fromMs((sample * 1000 + search.sampleRate / 2) / search.sampleRate));
    return splitAt(durationMs, times);
}

CueOutcome readCueSheetFile(const std::string& path, const std::string& encoding)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {CueSheet(), key::cueUnreadable, path};
    // A sheet is a page of text; anything much larger is no sheet.
    constexpr std::streamsize kLargestSheet = 1 << 20;
    // Room for one byte above the limit tells a sheet of exactly 1 MiB, which passes, from a
    // larger one without reading the rest. A shorter file ends the read early, and gcount() gives
    // its true size.
    std::string bytes(size_t(kLargestSheet) + 1, '\0');
    file.read(bytes.data(), kLargestSheet + 1);
    bytes.resize(size_t(file.gcount()));
    if (bytes.size() > size_t(kLargestSheet))
        return {CueSheet(), key::cueUnreadable, "larger than 1 MiB"};
    return parseCueSheet(bytes, encoding);
}
