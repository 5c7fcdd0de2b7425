// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/SampleLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sums squared samples into slices of fixed length and into a running total. Input may be cut
// anywhere, since a part-filled slice carries over to the next add(). The RMS level comes from the
// totals, part slice included, while the noise floor looks only at whole slices, in runs of this
// many.
constexpr int64_t kWindowSlices = 5;

double squares(const float* samples, int64_t count) {
    double sum = 0;
    for (int64_t i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return sum;
}

// The factor is 10, not 20, because a mean square is already a power: 0.01 gives -20 dB.
double decibels(double meanSquare) {
    return meanSquare > 0 ? 10 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

} // namespace

void SampleLevels::add(const float* samples, int64_t frames, int channels) {
    while (frames > 0) {
        // Takes no more than the open slice has room for. With slices of 4800 and 4000 filled,
        // 1024 frames split into 800 that close the slice and 224 that open the next.
        const int64_t take = std::min(frames, sliceSamples_ - sliceFrames_);
        const double sum = squares(samples, take * channels);
        sliceSum_ += sum;
        totalSum_ += sum;
        totalValues_ += take * channels;
        sliceFrames_ += take;
        if (sliceFrames_ == sliceSamples_) {
            slices_.push_back(float(sliceSum_ / double(sliceSamples_ * channels)));
            sliceSum_ = 0;
            sliceFrames_ = 0;
        }
        samples += take * channels;
        frames -= take;
    }
}

void SampleLevels::append(const SampleLevels& later) {
    slices_.insert(slices_.end(), later.slices_.begin(), later.slices_.end());
    // The later part slice replaces this one, whose samples still count in the totals.
    sliceSum_ = later.sliceSum_;
    sliceFrames_ = later.sliceFrames_;
    totalSum_ += later.totalSum_;
    totalValues_ += later.totalValues_;
}

double SampleLevels::rmsDb() const { return totalValues_ ? decibels(totalSum_ / double(totalValues_)) : decibels(0); }

double SampleLevels::noiseFloorDb() const {
    if (int64_t(slices_.size()) < kWindowSlices)
        return rmsDb();
    // Each window summed afresh: a running sum would leave rounding in a window of digital silence.
    double quietest = std::numeric_limits<double>::infinity();
    // Seven slices give three windows, starting at slices 0, 1 and 2.
    for (size_t first = 0; first + kWindowSlices <= slices_.size(); ++first) {
        double window = 0;
        for (size_t i = first; i < first + kWindowSlices; ++i)
            window += slices_[i];
        quietest = std::min(quietest, window);
    }
    return decibels(quietest / kWindowSlices);
}
