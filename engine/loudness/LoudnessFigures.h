// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a loudness measure states of a file, in the units people read them in. A figure with
// nothing to measure (silence, or audio too short for one gating block) is -inf.

#include "engine/loudness/LoudnessHistory.h"
#include "engine/loudness/SampleLevels.h"

struct LoudnessFigures {
    double integratedLufs = 0;
    double rangeLu = 0;
    double truePeakDbtp = 0;
    double samplePeakDbfs = 0;
    double rmsDb = 0;
    double noiseFloorDb = 0;
};

LoudnessFigures loudnessFiguresOf(const LoudnessHistory& history, const SampleLevels& levels);

// 20·log10 of a linear amplitude; -inf for 0.
double amplitudeDb(double linear);
