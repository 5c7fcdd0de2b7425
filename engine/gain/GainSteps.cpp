// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/GainSteps.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/mp3/Mp3GranuleGain.h"

double gainStepsDb(int steps) { return steps * kMp3GainStepDb; }

std::optional<double> decibelsOf(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also takes "inf", "nan" and hexadecimal; a gain is a plain decimal number.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || text.find_first_not_of("+-.0123456789") != std::string::npos)
        return std::nullopt;
    return value;
}

std::optional<int> gainStepsOf(const std::string& decibels) {
    const std::optional<double> value = decibelsOf(decibels);
    if (!value)
        return std::nullopt;
    const double steps = std::round(*value / kMp3GainStepDb);
    if (std::fabs(steps) > kMostGainSteps)
        return std::nullopt;
    return int(steps);
}

double decibelsFactor(double decibels) { return std::pow(10.0, decibels / 20); }

int nearestGainSteps(double factor) {
    if (!(factor > 0))
        return -kMostGainSteps;
    const double steps = std::round(4 * std::log2(factor));
    return int(std::clamp(steps, double(-kMostGainSteps), double(kMostGainSteps)));
}

double decibelsWithinFullScale(double decibels, double peak) {
    if (peak <= 0 || peak * decibelsFactor(decibels) <= 1.0)
        return decibels;
    return std::floor(-20 * std::log10(peak) * 100) / 100;
}

bool gainClips(int steps, double peak) { return peak * std::exp2(steps / 4.0) > 1.0; }

int stepsWithinFullScale(int steps, double peak) {
    while (steps > -kMostGainSteps && gainClips(steps, peak))
        --steps;
    return steps;
}
