// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loudest sample of a file's audio as a player decodes it, 1.0 being full scale: a gain's
// clipping can only be told from the decoded samples, not from the coded data.

#include <atomic>
#include <string>

#include "engine/ffmpeg/StepError.h"

struct DecodedPeak {
    StepError error;
    bool cancelled = false;
    double peak = 0; // of every channel, as a magnitude
};

DecodedPeak decodedPeak(const std::string& path, const std::atomic<bool>* cancel = nullptr);
