// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/TimeRuler.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Chooses the spacing of ruler ticks from a fixed table, lists the ticks in a range and writes
// their times. The scale from chooseRulerScale carries the step for rulerTicks and the decimals
// and hour flag for rulerLabel. The table must stay in ascending order for the search, and each
// small step divides its labelled step so that the two sets of ticks coincide.
struct Step {
    int64_t ms;
    int64_t minorMs;
};

// Steps a reader counts in easily: 1-2-5 below a second, then the clock's own divisions.
constexpr Step kSteps[] = {
    {1, 1},           {2, 1},           {5, 1},          {10, 2},        {20, 5},         {50, 10},
    {100, 20},        {200, 50},        {500, 100},      {1000, 200},    {2000, 500},     {5000, 1000},
    {10000, 2000},    {15000, 5000},    {30000, 10000},  {60000, 10000}, {120000, 30000}, {300000, 60000},
    {600000, 120000}, {900000, 300000}, {1800000, 600000}, {3600000, 600000}, {7200000, 1800000},
    {18000000, 3600000}, {36000000, 7200000},
};

// Just enough digits to write multiples of the step exactly: 500 ms needs one, 20 ms two, 5 ms
// three.
int decimalsOf(int64_t stepMs)
{
    if (stepMs % 1000 == 0)
        return 0;
    if (stepMs % 100 == 0)
        return 1;
    if (stepMs % 10 == 0)
        return 2;
    return 3;
}

} // namespace

RulerScale chooseRulerScale(double secondsPerPixel, double minSpacingPx, double totalSeconds)
{
    // In milliseconds: 0.025 s per pixel and 80 pixels ask for 2000, which picks the 2 s step. A
    // product that is not finite becomes 0 and picks 1 ms.
    const double wanted = std::isfinite(secondsPerPixel * minSpacingPx) ? secondsPerPixel * minSpacingPx * 1000 : 0;
    // Kept when even ten hours is too fine, so labels may then stand closer than asked.
    Step chosen = kSteps[std::size(kSteps) - 1];
    for (const Step& step : kSteps) {
        if (double(step.ms) >= wanted) {
            chosen = step;
            break;
        }
    }
    return {chosen.ms, chosen.minorMs, decimalsOf(chosen.ms), totalSeconds >= 3600};
}

std::string rulerLabel(int64_t ms, const RulerScale& scale)
{
    // Taken before the division, since -500 ms has 0 whole seconds and would lose its minus.
    const char* sign = ms < 0 ? "-" : "";
    ms = std::llabs(ms);
    const int64_t seconds = ms / 1000;
    char text[48];
    int n = scale.hours ? std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", sign, (long long)(seconds / 3600),
                                        (long long)(seconds / 60 % 60), (long long)(seconds % 60))
                        : std::snprintf(text, sizeof text, "%s%lld:%02lld", sign, (long long)(seconds / 60),
                                        (long long)(seconds % 60));
    if (scale.decimals > 0) {
        int64_t fraction = ms % 1000;
        // Digits are cut, not rounded. With two decimals 7050 ms leaves 5, which the padding below
        // writes as "0:07.05".
        for (int d = scale.decimals; d < 3; ++d)
            fraction /= 10;
        std::snprintf(text + n, sizeof text - size_t(n), ".%0*lld", scale.decimals, (long long)fraction);
    }
    return text;
}

std::vector<int64_t> rulerTicks(double fromSeconds, double toSeconds, int64_t stepMs)
{
    std::vector<int64_t> ticks;
    if (stepMs <= 0 || !std::isfinite(fromSeconds) || !std::isfinite(toSeconds) || toSeconds < fromSeconds)
        return ticks;
    const int64_t first = int64_t(std::ceil(fromSeconds * 1000 / double(stepMs)));
    // The small allowance keeps a last tick that rounding error put just below a whole step.
    const int64_t last = int64_t(std::floor(toSeconds * 1000 / double(stepMs) + 1e-9));
    // The cap bounds the list when the step is tiny for the range.
    for (int64_t k = first; k <= last && ticks.size() < 10000; ++k)
        ticks.push_back(k * stepMs);
    return ticks;
}
