// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a join evened in loudness adds to the re-encoding: each input is measured before it is
// encoded (on the meter's threads, while the run's thread keeps the progress moving and passes a
// cancel on), and the written file is measured before the join is called done, since the
// encoder can raise the peaks the limiter kept under the ceiling: a file over it fails the run
// rather than pass for one that keeps it.

#include <string>

#include "engine/cut/RunState.h"
#include "engine/loudness/LoudnessFigures.h"

struct InputLevel {
    StepError error;
    LoudnessFigures figures;
    double gainDb = 0;
};

// Whether the run evens its inputs' loudness (a re-encoded join with a target).
bool levelsLoudness(const ConversionContext& ctx);

// Measures input i (of inputChannels channels) and the gain that brings it to the target.
InputLevel measureInputLevel(RunState& run, int i, int inputChannels);

// "quiet.wav: -31.8 LUFS, gain +15.8 dB, peaks limited by up to 4.1 dB", for the run's note.
std::string inputLevelLine(const ConversionContext& ctx, int i, const InputLevel& level, double limitedDb);

// Measures the finished output against the ceiling; adds the written file's figures (and the
// audiobook checks) to the note. An output over the ceiling is an error.
StepError checkLevelledOutput(RunState& run, std::string& note);
