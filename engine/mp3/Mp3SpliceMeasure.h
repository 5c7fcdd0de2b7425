// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of a written splice, before it is called done: the file decoded once, as a gapless
// player decodes it, against the samples of its pieces. Its length must be theirs exactly, and
// away from the seams every sample the sources' own; at each seam the error is measured.

#include <atomic>
#include <string>
#include <vector>
#include "engine/mp3/Mp3SplicePlan.h"

struct Mp3SeamError {
    int64_t from = 0; // the played samples measured: the run's frames and two granules after
    int64_t to = 0;
    double errorRms = 0;  // of the difference, full scale 1
    double signalRms = 0; // of the exact samples there
};

struct Mp3SpliceMeasure {
    int64_t decoded = 0;          // samples the file plays
    int64_t firstStray = -1;      // the first sample away from the seams that differs, or -1
    std::vector<Mp3SeamError> seams; // one for each run of the plan

    // "" when the file is right; otherwise what is wrong with it.
    std::string fault(const Mp3SplicePlan& plan, int sampleRate) const;
};

StepError measureMp3Splice(const std::string& path, const Mp3SplicePlan::Sources& sources, const Mp3SplicePlan& plan,
                           int channels, const std::atomic<uint8_t>& cancel, Mp3SpliceMeasure& measure);
