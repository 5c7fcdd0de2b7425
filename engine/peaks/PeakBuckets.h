// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Peaks while they are being built: range workers write disjoint runs of buckets and publish
// how far each run is final; readers on other threads (the strip) see only published buckets.
// A coarse sketch of the whole stream may be published once before the exact buckets arrive.
//
// Storage grows with what the decode delivers, in chunks made on first write, never from
// what a header claims: a damaged frame count that promises years of audio costs nothing.
// Chunks never move once made, so a reader holds no lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/peaks/Peaks.h"

class PeakBuckets {
public:
    struct Span {
        int64_t begin = 0;
        int64_t end = 0; // exclusive
    };

    static constexpr int kChunkBits = 12;  // buckets per chunk: 4096
    static constexpr int kBlockBits = 12;  // chunks per directory block
    static constexpr int kTopBits = 12;    // directory blocks
    // No bucket index reaches this (over 16 years at 100 buckets a second); samples past it are dropped.
    static constexpr int64_t kMaxBuckets = int64_t(1) << (kChunkBits + kBlockBits + kTopBits);

    // Buckets to be written; `expected` is how many the container announced (for planning
    // and for a timeline while nothing better is known), none known yet.
    PeakBuckets(PeaksFormat format, int64_t expected);
    // Finished peaks: every bucket known.
    explicit PeakBuckets(Peaks finished);
    ~PeakBuckets();
    PeakBuckets(const PeakBuckets&) = delete;
    PeakBuckets& operator=(const PeakBuckets&) = delete;

    const PeaksFormat& format() const { return format_; }
    int64_t expectedCount() const { return expected_; }

    // ---- Readers (any thread) ----
    // The runs of buckets that are final, in bucket order.
    std::vector<Span> knownSpans() const;
    // min, max of each channel; only for buckets inside a known span (a bucket no sample
    // reached reads as silence).
    const int16_t* bucket(int64_t index) const;
    // Folds buckets [from, to) of a known span into one min/max pair over all channels.
    void merge(int64_t from, int64_t to, int16_t& lo, int16_t& hi) const;
    bool hasSketch() const { return sketchReady_.load(std::memory_order_acquire); }
    // Sketch slots spread evenly over the expected count, each min, max of each channel; after hasSketch.
    const std::vector<int16_t>& sketch() const { return sketch_; }
    // Grows whenever something new is published, so a reader can tell whether to look again.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    // ---- Writers ----
    // Declares the runs the workers will fill, once, before any worker starts; readers see no
    // known bucket until then.
    void setRanges(std::vector<Span> ranges);
    const std::vector<Span>& ranges() const { return ranges_; }
    // Room for one bucket (index below kMaxBuckets); made zero on first use.
    int16_t* writableBucket(int64_t index);
    // Buckets [ranges()[range].begin, end) are final.
    void publish(size_t range, int64_t end);
    int64_t published(size_t range) const { return published_[range].load(std::memory_order_acquire); }
    // The stream ended inside `range`: readers no longer see the ranges after it (what they
    // hold came from seeks past the true end).
    void endAtRange(size_t range);
    // Once, by one writer, before or while the ranges fill.
    void setSketch(std::vector<int16_t> slots);

private:
    struct Block;
    int16_t* chunkFor(int64_t index, bool make) const;

    PeaksFormat format_;
    int64_t expected_ = 0;
    std::vector<int16_t> finished_; // the whole peaks, when made from finished ones
    std::unique_ptr<std::atomic<Block*>[]> top_;
    std::vector<int16_t> silence_;   // what a bucket without samples reads as
    std::vector<Span> ranges_;
    std::unique_ptr<std::atomic<int64_t>[]> published_;
    std::atomic<bool> rangesReady_{false};
    std::atomic<size_t> lastRange_{SIZE_MAX};
    std::vector<int16_t> sketch_;
    std::atomic<bool> sketchReady_{false};
    std::atomic<uint64_t> generation_{0};
};
