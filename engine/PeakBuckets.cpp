/*
 * Holds peak values that several threads fill while others read them. Writers first declare their
 * ranges, then fill buckets and publish how far each range is final; readers ask for the known
 * spans and touch only those buckets. No lock is used: data is written first and an atomic is
 * stored with release, which a reader loads with acquire.
 */
#include "PeakBuckets.h"

#include <algorithm>

PeakBuckets::PeakBuckets(PeaksFormat format, int64_t capacity)
    : format_(format), capacity_(std::max<int64_t>(capacity, 0)),
      values_(size_t(capacity_ * format.valuesPerBucket()), 0) {}

// capacity_ is declared before values_, so the buckets are counted before the values are moved
// out.
PeakBuckets::PeakBuckets(Peaks finished)
    : format_(finished.format), capacity_(finished.bucketCount()), values_(std::move(finished.values)) {
    setRanges({{0, capacity_}});
    publish(0, capacity_);
}

void PeakBuckets::setRanges(std::vector<Span> ranges) {
    if (rangesReady_.load(std::memory_order_acquire))
        return;
    ranges_ = std::move(ranges);
    published_ = std::make_unique<std::atomic<int64_t>[]>(ranges_.size());
    for (size_t i = 0; i < ranges_.size(); ++i)
        published_[i].store(ranges_[i].begin, std::memory_order_relaxed);
    rangesReady_.store(true, std::memory_order_release);
}

void PeakBuckets::publish(size_t range, int64_t end) {
    const Span& span = ranges_[range];
    // An open-ended range is cut at the capacity here.
    end = std::clamp(end, span.begin, std::min(span.end, capacity_));
    if (end <= published_[range].load(std::memory_order_relaxed))
        return;
    published_[range].store(end, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
}

std::vector<PeakBuckets::Span> PeakBuckets::knownSpans() const {
    std::vector<Span> spans;
    if (!rangesReady_.load(std::memory_order_acquire))
        return spans;
    for (size_t i = 0; i < ranges_.size(); ++i) {
        const int64_t end = published_[i].load(std::memory_order_acquire);
        if (end <= ranges_[i].begin)
            continue;
        // Ranges [0, 10) and [10, 20) published to 10 and 14 join into [0, 14); published to 6 and
        // 14 they stay [0, 6) and [10, 14).
        if (!spans.empty() && spans.back().end == ranges_[i].begin)
            spans.back().end = end;
        else
            spans.push_back({ranges_[i].begin, end});
    }
    return spans;
}

void PeakBuckets::setSketch(std::vector<int16_t> slots) {
    if (hasSketch())
        return;
    sketch_ = std::move(slots);
    sketchReady_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
}
