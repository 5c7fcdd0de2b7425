// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level a stretch of samples is scaled by, sample by sample: a steady gain, times a fade-in
// over its first samples and a fade-out over its last. A fade is linear in decibels, from
// kFadeFloorDb just inside its silent edge up to full level at its other end, and exactly
// silent on the edge sample itself: a fade heard as even, which still ends in true silence.

#include <cstdint>

inline constexpr double kFadeFloorDb = -60;

// The level in decibels `into` samples into a fade `length` samples long, counted from its silent
// edge: -inf at the edge (into <= 0), 0 from length on.
double fadeLevelDb(double into, double length);

class LevelEnvelope {
public:
    LevelEnvelope() = default;
    // total: samples in the stretch (the fade-out ends on its last); fadeIn, fadeOut: samples.
    LevelEnvelope(double gain, int64_t total, int64_t fadeIn, int64_t fadeOut)
        : gain_(gain), total_(total), fadeIn_(fadeIn), fadeOut_(fadeOut) {}

    // The factor of sample `at` (0 the stretch's first).
    double factorAt(int64_t at) const;
    // Whether every sample of [from, from + count) keeps its value (factor exactly 1).
    bool unchanged(int64_t from, int64_t count) const;
    bool flat() const { return gain_ == 1 && fadeIn_ <= 0 && fadeOut_ <= 0; }

private:
    double gain_ = 1;
    int64_t total_ = 0;
    int64_t fadeIn_ = 0;
    int64_t fadeOut_ = 0;
};
