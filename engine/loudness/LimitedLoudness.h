// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loudness of a file as it sounds once raised by a gain through the true-peak limiter.
// Where the limiter acts it takes back some of the loudness the gain gave (much of it in audio
// whose loudness lies in its peaks), so a gain worked out from the file alone falls short;
// measuring the limited samples tells by how much.

#include <atomic>
#include <string>

#include "engine/ffmpeg/StepError.h"

struct LimitedLevels {
    double integratedLufs = 0;
    double rmsDb = 0;
};

// Reads the whole file (the samples a gapless player plays); secondsRead counts the audio read.
StepError measureLimited(const std::string& path, double gainDb, double ceilingDb, const std::atomic<bool>& cancel,
                         std::atomic<double>& secondsRead, LimitedLevels& levels);
