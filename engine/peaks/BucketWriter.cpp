// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/BucketWriter.h"

#include <algorithm>

#include "engine/peaks/SampleFold.h"

namespace {

// Bucket index times bucket length, saturating: both may be large on a damaged stream.
int64_t firstSampleOf(int64_t bucket, int64_t spb) { return bucket > INT64_MAX / spb ? INT64_MAX : bucket * spb; }

} // namespace

// The accumulator holds two values for each channel, a minimum and then a maximum, for the one
// bucket being filled.
BucketWriter::BucketWriter(PeakBuckets& store, size_t range)
    : store_(store), range_(range), span_(store.ranges()[range]), spb_(store.format().samplesPerBucket),
      channels_(store.format().channels), acc_(size_t(2 * channels_)) {}

void BucketWriter::add(const AVFrame* frame, int64_t start) {
    // Frames whose channel count changed mid-stream are not ours to place.
    if (frame->ch_layout.nb_channels != channels_)
        return;
    // Starting no earlier than the open bucket keeps buckets in ascending order: samples of
    // buckets already closed are dropped, not folded in again.
    const int64_t first = std::max(start, firstSampleOf(std::max(span_.begin, open_), spb_));
    const int64_t frameEnd = start > INT64_MAX - frame->nb_samples ? INT64_MAX : start + frame->nb_samples;
    const int64_t end = std::min(frameEnd, firstSampleOf(std::min(span_.end, PeakBuckets::kMaxBuckets), spb_));
    for (int64_t s = first; s < end;) {
        const int64_t bucket = s / spb_;
        // Cuts the frame at bucket borders. With 256 samples a bucket, a frame starting at 1000
        // gives bucket 3 its first 24 samples, then goes on at 1024.
        const int64_t sliceEnd = std::min(end, firstSampleOf(bucket + 1, spb_));
        moveTo(bucket);
        addSlice(frame, int(s - start), int(sliceEnd - s));
        s = sliceEnd;
    }
}

void BucketWriter::addSlice(const AVFrame* frame, int offset, int count) {
    foldSamples(frame, offset, count, acc_.data());
    lastBucket_ = std::max(lastBucket_, open_);
}

void BucketWriter::moveTo(int64_t bucket) {
    if (bucket == open_)
        return;
    if (open_ >= 0) {
        // The finished values are stored before publish() is called for the range up to the new
        // bucket.
        closeOpenBucket();
        store_.publish(range_, bucket);
    }
    open_ = bucket;
    for (int c = 0; c < channels_; ++c) {
        // The pair starts inverted, so any sample can lower the minimum and raise the maximum.
        acc_[2 * c] = INT16_MAX;
        acc_[2 * c + 1] = INT16_MIN;
    }
}

void BucketWriter::closeOpenBucket() {
    // Without a place in the store, the bucket's values are dropped.
    if (int16_t* out = store_.writableBucket(open_))
        std::copy(acc_.begin(), acc_.end(), out);
}

// Call after the last frame: the open bucket is otherwise stored only when a later one begins.
void BucketWriter::finish() {
    if (open_ >= 0)
        closeOpenBucket();
    store_.publish(range_, lastBucket_ + 1);
}
