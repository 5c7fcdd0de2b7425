// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A gain in whole steps of 2^(1/4) (1.505 dB), the unit an MP3 granule's global gain counts in,
// and whether it drives the loudest sample past full scale.

#include <optional>
#include <string>

// Steps a global gain can move at most: it is 8 bits wide.
inline constexpr int kMostGainSteps = 255;

// The decibels of a whole number of steps.
double gainStepsDb(int steps);

// The nearest whole number of steps to the decibels in text (a decimal number, sign allowed);
// nothing when the text is no finite number or the steps would be more than kMostGainSteps
// either way.
std::optional<int> gainStepsOf(const std::string& decibels);

// Whether a peak (1.0 full scale) scaled by the steps goes past full scale.
bool gainClips(int steps, double peak);

// The most steps, at most `steps`, by which peak stays within full scale.
int stepsWithinFullScale(int steps, double peak);
