// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/GainSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "engine/PlainDecimal.h"
#include "engine/mp3/Mp3GranuleGain.h"

// Converts between decibels, scale factors and whole gain steps, and lowers a gain until a given
// peak fits full scale. The functions share no state; they agree through kMp3GainStepDb and the
// rule that a step count n scales samples by 2^(n/4).
double gainStepsDb(int steps) { return steps * kMp3GainStepDb; }

std::string gainStepsDbText(int steps) {
    std::ostringstream text;
    text << std::showpos << std::fixed << std::setprecision(2) << gainStepsDb(steps);
    // Zero is written apart, since showpos would make it "+0.00".
    return steps == 0 ? "0.00" : text.str();
}

std::string gainStepsText(int steps) {
    return (steps > 0 ? "+" : "") + std::to_string(steps) + (std::abs(steps) == 1 ? " step" : " steps");
}

std::optional<int> gainStepsOf(const std::string& decibels) {
    const std::optional<double> value = plainDecimalOf(decibels, DecimalSign::Allowed);
    if (!value)
        return std::nullopt;
    const double steps = std::round(*value / kMp3GainStepDb);
    // The limit is tested while the value is still a double, so a huge number never reaches the
    // conversion to int.
    if (std::fabs(steps) > kMostGainSteps)
        return std::nullopt;
    return int(steps);
}

double decibelsFactor(double decibels) { return std::pow(10.0, decibels / 20); }

int nearestGainSteps(double factor) {
    // The negated test catches NaN as well as zero and negative factors, none of which has a
    // usable logarithm.
    if (!(factor > 0))
        return -kMostGainSteps;
    // A factor of 0.5 has log2 -1 and so gives -4 steps.
    const double steps = std::round(4 * std::log2(factor));
    return int(std::clamp(steps, double(-kMostGainSteps), double(kMostGainSteps)));
}

double decibelsWithinFullScale(double decibels, double peak) {
    if (peak <= 0 || peak * decibelsFactor(decibels) <= 1.0)
        return decibels;
    // Rounding goes down, so the hundredths never exceed the room left: peak 0.7 leaves 3.098 dB
    // and gives 3.09. A peak already past full scale gives a cut: 1.2 gives -1.59.
    return std::floor(-20 * std::log10(peak) * 100) / 100;
}

bool gainClips(int steps, double peak) { return peak * std::exp2(steps / 4.0) > 1.0; }

int stepsWithinFullScale(int steps, double peak) {
    // With peak 0.9 and 4 steps, the counts 4 to 1 all clip (1 still gives 1.07), so 0 is
    // returned. A peak above 1.0 can end below zero.
    while (steps > -kMostGainSteps && gainClips(steps, peak))
        --steps;
    return steps;
}
