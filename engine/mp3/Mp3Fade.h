// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fades laid on a copied MP3 cut without encoding it again: each granule that plays inside a fade
// has its global gain lowered by whole steps of 1.505 dB, a staircase that follows the fade's
// curve (linear in decibels), and the granules at the silent ends get global gain 0. Frames
// outside the fades are not touched.
//
// Decoded sample n of the output (counted after the header's delay) comes from granule
// (n + delay) / 576 of the output's frames, lead frame included. A granule's decode also holds
// the second half of the granule before (the MDCT overlap) and the synthesis filter's memory of
// it, so a silent end reaches further than the samples that must be silent: at the start every
// granule up to the one playing the first 576 samples is silenced (nothing before them plays),
// and at the end two granules more than those playing the last 576 samples.

#include <cstdint>
#include <vector>

#include "engine/mp3/Mp3ExactCut.h"
#include "engine/mp3/Mp3Frame.h"

class Mp3Fade {
public:
    static constexpr int kGranuleSamples = 576;

    // fadeIn, fadeOut: samples of the cut's played span that the fades last.
    Mp3Fade(const Mp3CutPlan& plan, int samplesPerFrame, int64_t fadeIn, int64_t fadeOut);

    // Steps output granule g is lowered by; kSilencedGranule for a silent one.
    int stepsDown(int64_t granule) const;
    // Lowers the granules of output frame outFrame (0 the lead frame), a whole frame of header's
    // kind at frame.
    void apply(uint8_t* frame, const Mp3Header& header, int64_t outFrame) const;

private:
    int stepsOfFade(int64_t into, int64_t length) const;

    int64_t delay_;
    int64_t played_;
    int granulesPerFrame_;
    int64_t fadeIn_;
    int64_t fadeOut_;
};
