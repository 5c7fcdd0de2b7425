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
// "-6.02", "+1.51", "0.00": those decibels as reports give them.
std::string gainStepsDbText(int steps);
// "-4 steps", "+1 step", "0 steps".
std::string gainStepsText(int steps);

// The most decibels a gain of lossless audio may change it by either way: beyond it a 16-bit
// recording is silence or all clipping.
inline constexpr double kMostLosslessGainDb = 96;

// The nearest whole number of steps to the decibels in text (a decimal number, sign allowed);
// nothing when the text is no finite number or the steps would be more than kMostGainSteps
// either way.
std::optional<int> gainStepsOf(const std::string& decibels);

// The nearest whole number of steps to a factor samples are scaled by, held within
// kMostGainSteps either way.
int nearestGainSteps(double factor);

// The factor a gain in decibels scales samples by.
double decibelsFactor(double decibels);

// The most decibels, at most `decibels`, by which peak stays within full scale (in hundredths,
// as the gain is written).
double decibelsWithinFullScale(double decibels, double peak);

// Whether a peak (1.0 full scale) scaled by the steps goes past full scale.
bool gainClips(int steps, double peak);

// The most steps, at most `steps`, by which peak stays within full scale.
int stepsWithinFullScale(int steps, double peak);
