// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LoudnessFigures.h"

#include <cmath>
#include <limits>

// Converts linear amplitudes to decibels and gathers a file's figures from its block history and
// its sample levels. Only the two peaks need converting, as the other figures already come in
// their final units.
double amplitudeDb(double linear) {
    return linear > 0 ? 20 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

LoudnessFigures loudnessFiguresOf(const LoudnessHistory& history, const SampleLevels& levels) {
    LoudnessFigures figures;
    figures.integratedLufs = history.integratedLufs();
    figures.rangeLu = history.rangeLu();
    figures.truePeakDbtp = amplitudeDb(history.truePeak());
    figures.samplePeakDbfs = amplitudeDb(history.samplePeak());
    figures.rmsDb = levels.rmsDb();
    figures.noiseFloorDb = levels.noiseFloorDb();
    return figures;
}
