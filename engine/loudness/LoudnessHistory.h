// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What EBU R128 keeps of measured audio to state its loudness: the gating blocks (400 ms, for
// the integrated loudness), the short-term blocks (3 s, for the loudness range) and the peaks.
// Its gating works on the blocks alone, so the histories of stretches measured apart, or of
// several files (an album), combine into the figures of the whole.

#include <vector>

#include "engine/loudness/Ebur128Ptr.h"

class LoudnessHistory {
public:
    // A finished measure's states: gating holds the 400 ms blocks, range the 3 s ones. Each is
    // shrunk to its blocks (its audio buffers freed); false when that runs out of memory.
    bool keep(Ebur128Ptr gating, Ebur128Ptr range);
    void addPeaks(double truePeak, double samplePeak);
    void append(LoudnessHistory&& other);

    // -inf where no block passed the gates (silence, or less than 400 ms of audio); NaN when
    // the library ran out of memory.
    double integratedLufs() const;
    // 0 where too few short-term blocks passed the gates; NaN when out of memory.
    double rangeLu() const;
    // Linear, 1 is full scale.
    double truePeak() const { return truePeak_; }
    double samplePeak() const { return samplePeak_; }

private:
    std::vector<Ebur128Ptr> gating_;
    std::vector<Ebur128Ptr> range_;
    double truePeak_ = 0;
    double samplePeak_ = 0;
};
