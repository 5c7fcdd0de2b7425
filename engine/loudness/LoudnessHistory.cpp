// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LoudnessHistory.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// libebur128 keeps a state's blocks when its parameters change and frees the rest; the lowest
// rate it takes leaves a few bytes of buffers beside them.
constexpr unsigned kSmallestRate = 16;

// Asking for parameters the state already has is reported as no change, which counts as success
// here. Afterwards the state serves only for its blocks, no longer for audio in its former format.
bool shrink(ebur128_state* state) {
    const int result = ebur128_change_parameters(state, 1, kSmallestRate);
    return result == EBUR128_SUCCESS || result == EBUR128_ERROR_NO_CHANGE;
}

// The pointers are borrowed for one library call; the states stay owned by the history.
std::vector<ebur128_state*> pointersOf(const std::vector<Ebur128Ptr>& states) {
    std::vector<ebur128_state*> pointers;
    pointers.reserve(states.size());
    for (const Ebur128Ptr& state : states)
        pointers.push_back(state.get());
    return pointers;
}

} // namespace

// Both states are shrunk before either is stored, so a failure adds neither and the two lists stay
// equally long.
bool LoudnessHistory::keep(Ebur128Ptr gating, Ebur128Ptr range) {
    if (!shrink(gating.get()) || !shrink(range.get()))
        return false;
    gating_.push_back(std::move(gating));
    range_.push_back(std::move(range));
    return true;
}

void LoudnessHistory::addPeaks(double truePeak, double samplePeak) {
    truePeak_ = std::max(truePeak_, truePeak);
    samplePeak_ = std::max(samplePeak_, samplePeak);
}

void LoudnessHistory::append(LoudnessHistory&& other) {
    std::move(other.gating_.begin(), other.gating_.end(), std::back_inserter(gating_));
    std::move(other.range_.begin(), other.range_.end(), std::back_inserter(range_));
    // Moving leaves emptied pointers behind; they are dropped so that other cannot pass them to
    // the library later.
    other.gating_.clear();
    other.range_.clear();
    addPeaks(other.truePeak_, other.samplePeak_);
}

double LoudnessHistory::integratedLufs() const {
    std::vector<ebur128_state*> states = pointersOf(gating_);
    double lufs = -std::numeric_limits<double>::infinity();
    if (states.empty())
        return lufs;
    // The gates run over the blocks of all states together. Averaging a loudness per state would
    // give another figure, since the relative gate depends on the whole.
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
        return std::numeric_limits<double>::quiet_NaN();
    return lufs;
}

double LoudnessHistory::rangeLu() const {
    std::vector<ebur128_state*> states = pointersOf(range_);
    double lu = 0;
    // Without states the range is 0, where the integrated loudness is -inf.
    if (states.empty())
        return lu;
    if (ebur128_loudness_range_multiple(states.data(), states.size(), &lu) != EBUR128_SUCCESS)
        return std::numeric_limits<double>::quiet_NaN();
    return lu;
}
