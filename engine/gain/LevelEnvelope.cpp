// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/LevelEnvelope.h"

#include <cmath>
#include <limits>

// Computes the factor for one sample from a steady gain and two fades. Both fades use the same
// curve, each counted from its own silent edge: the fade-in from the first sample, the fade-out
// backwards from the last.
double fadeLevelDb(double into, double length) {
    if (into <= 0)
        return -std::numeric_limits<double>::infinity();
    if (into >= length)
        return 0;
    return kFadeFloorDb * (1 - into / length);
}

namespace {

double fadeFactor(int64_t into, int64_t length) {
    if (length <= 0 || into >= length)
        return 1;
    return into <= 0 ? 0 : std::pow(10.0, fadeLevelDb(double(into), double(length)) / 20);
}

} // namespace

double LevelEnvelope::factorAt(int64_t at) const {
    // In a stretch of 1000, sample 999 is 0 samples into the fade-out and so silent.
    return gain_ * fadeFactor(at, fadeIn_) * fadeFactor(total_ - 1 - at, fadeOut_);
}

bool LevelEnvelope::unchanged(int64_t from, int64_t count) const {
    // With 1000 samples and a fade-out of 100, sample 899 is the last at full level, so a range
    // may end at 900.
    return gain_ == 1 && (fadeIn_ <= 0 || from >= fadeIn_) && (fadeOut_ <= 0 || from + count <= total_ - fadeOut_);
}
