// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Split points at the pauses of a recording. A pause is a stretch in which no sample of any
// channel rises above the threshold, at least minPauseSeconds long, with sound on both sides
// (silence at the very start or end divides nothing). Its point is its middle, to the sample.
//
// Long files stay cheap: candidates come first, and only the stretch around each is decoded
// again, sample by sample, for the pauses' exact edges. With the peaks the strip already has,
// a candidate is a run of quiet buckets (each bucket's min and max tell whether all its
// samples are quiet). Without them, short windows are decoded a step apart, the step such
// that every pause of the minimum length holds a whole window: a fraction of a full decode.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/peaks/Peaks.h"

struct PauseSettings {
    double thresholdDb = -40;     // dBFS of a sample's magnitude; full scale is 0
    double minPauseSeconds = 0.8; // shorter quiet stretches are breaths, not pauses
    double minPartSeconds = 5;    // a pause that would leave a shorter part is passed over
};

struct PauseSearch {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    std::string error;
    int sampleRate = 0;
    int64_t totalSamples = 0;
    std::vector<int64_t> points; // sample indexes from the stream's start, rising
};

// From peaks already made for the file (those the strip shows).
PauseSearch findPauses(const std::string& path, const Peaks& peaks, const PauseSettings& settings,
                       const std::atomic<bool>& cancel);

// Probes the file with short windows; a file whose seeks cannot be trusted to land where its
// time stamps say, or a minimum pause too short for windows to pay, gets its peaks made first
// (on every core), then as above.
PauseSearch findPausesInFile(const std::string& path, const PauseSettings& settings, const std::atomic<bool>& cancel);

// The 16-bit peak level of a dBFS threshold.
int16_t peakLevel(double thresholdDb);
