// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of a written splice, before it is called done, made on the file alone: it is read
// back through FFmpeg's demuxer, which also says what a gapless decoder drops at its ends, and
// held to the samples of its pieces. A frame that is a byte copy of the source frame playing at
// the same place, with the two before it and the bit reservoir behind them copies of that
// source's frames in order, plays exactly as in its source; every other frame (the seams, the
// file's ends, whatever differs) is decoded and compared. The length must be the pieces' exactly
// and, away from the seams, every sample the sources' own; at each seam the error is measured.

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
    int64_t framesDecoded = 0;    // the frames that were not copies in place, and so decoded
    std::vector<Mp3SeamError> seams; // one for each run of the plan

    // "" when the file is right; otherwise what is wrong with it.
    std::string fault(const Mp3SplicePlan& plan, int sampleRate) const;
};

StepError measureMp3Splice(const std::string& path, const Mp3SplicePlan::Sources& sources, const Mp3SplicePlan& plan,
                           int channels, const std::atomic<uint8_t>& cancel, Mp3SpliceMeasure& measure);
