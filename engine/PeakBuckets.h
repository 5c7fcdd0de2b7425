#pragma once
// Peaks while they are being built: range workers write disjoint runs of buckets and publish
// how far each run is final; readers on other threads (the strip) see only published buckets.
// A coarse sketch of the whole stream may be published once before the exact buckets arrive.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Peaks.h"

class PeakBuckets {
public:
    struct Span {
        int64_t begin = 0;
        int64_t end = 0; // exclusive
    };

    // Room for `capacity` buckets, none known yet.
    PeakBuckets(PeaksFormat format, int64_t capacity);
    // Finished peaks: every bucket known.
    explicit PeakBuckets(Peaks finished);

    const PeaksFormat& format() const { return format_; }
    int64_t capacity() const { return capacity_; }

    // ---- Readers (any thread) ----
    // The runs of buckets that are final, in bucket order.
    std::vector<Span> knownSpans() const;
    // min, max of each channel; only for buckets inside a known span.
    const int16_t* bucket(int64_t index) const { return values_.data() + index * format_.valuesPerBucket(); }
    bool hasSketch() const { return sketchReady_.load(std::memory_order_acquire); }
    // Sketch slots spread evenly over the capacity, each min, max of each channel; after hasSketch.
    const std::vector<int16_t>& sketch() const { return sketch_; }
    // Grows whenever something new is published, so a reader can tell whether to look again.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    // ---- Writers ----
    // Declares the runs the workers will fill, once, before any worker starts; readers see no
    // known bucket until then.
    void setRanges(std::vector<Span> ranges);
    const std::vector<Span>& ranges() const { return ranges_; }
    int16_t* writableBucket(int64_t index) { return values_.data() + index * format_.valuesPerBucket(); }
    // Buckets [ranges()[range].begin, end) are final.
    void publish(size_t range, int64_t end);
    int64_t published(size_t range) const { return published_[range].load(std::memory_order_acquire); }
    // Once, by one writer, before or while the ranges fill.
    void setSketch(std::vector<int16_t> slots);

private:
    PeaksFormat format_;
    int64_t capacity_ = 0;
    std::vector<int16_t> values_;
    std::vector<Span> ranges_;
    std::unique_ptr<std::atomic<int64_t>[]> published_;
    std::atomic<bool> rangesReady_{false};
    std::vector<int16_t> sketch_;
    std::atomic<bool> sketchReady_{false};
    std::atomic<uint64_t> generation_{0};
};
