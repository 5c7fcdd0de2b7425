// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folds one range's decoded samples into its buckets. The bucket the samples are in stays
// open (its min/max kept here) until they move past it; then it is written and published.

#include <cstdint>
#include <vector>

#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/peaks/PeakBuckets.h"

class BucketWriter {
public:
    BucketWriter(PeakBuckets& store, size_t range);

    // Adds the frame's samples that fall inside the range; `start` is the sample index of the
    // frame's first sample. Samples before the open bucket (time running back) are dropped.
    void add(const AVFrame* frame, int64_t start);
    // Writes the open bucket and publishes the range to where its samples ended.
    void finish();

    int64_t endBucket() const { return lastBucket_ + 1; } // past the last bucket with samples

private:
    void addSlice(const AVFrame* frame, int offset, int count);
    void moveTo(int64_t bucket);
    void closeOpenBucket();

    PeakBuckets& store_;
    size_t range_;
    PeakBuckets::Span span_;     // in buckets
    int64_t spb_;
    int channels_;
    int64_t open_ = -1;          // the open bucket; -1 before the first sample
    int64_t lastBucket_ = -1;
    std::vector<int16_t> acc_;   // min, max of each channel of the open bucket
};
