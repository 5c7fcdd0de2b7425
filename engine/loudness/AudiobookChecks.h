// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level checks an audiobook file must pass: RMS level from -23 to -18 dB, peak at most
// -3 dB, noise floor at most -60 dB. The peak is read as the true peak, which is never under the
// sample peak: a file that passes here passes a check of its samples too.

#include <string>
#include <vector>

#include "engine/loudness/LoudnessFigures.h"

struct AudiobookCheck {
    std::string name;     // "RMS", "peak", "noise floor"
    double measured = 0;  // dB
    std::string allowed;  // "-23 to -18 dB"
    bool passed = false;
};

std::vector<AudiobookCheck> audiobookChecks(const LoudnessFigures& figures);
// "audiobook check RMS: -20.1 dB (-23 to -18 dB) pass", one a check.
std::string audiobookCheckLine(const AudiobookCheck& check);
