// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/PeakBuckets.h"

#include <algorithm>

namespace {

// Stores peaks in a three-level table of top slots, blocks and chunks, made on demand while
// building, or in one flat vector when constructed from finished peaks; a null top_ marks the flat
// form. Writers declare ranges, fill buckets through writableBucket, then publish. Readers take
// knownSpans first and read only inside those spans. Release stores in the writers pair with
// acquire loads in the readers, so the data behind a published end is visible without a lock.
constexpr int64_t kChunkBuckets = int64_t(1) << PeakBuckets::kChunkBits;
constexpr int64_t kBlockChunks = int64_t(1) << PeakBuckets::kBlockBits;
constexpr int64_t kTopBlocks = int64_t(1) << PeakBuckets::kTopBits;

} // namespace

struct PeakBuckets::Block {
    std::atomic<int16_t*> chunks[kBlockChunks] = {};
    ~Block() {
        for (auto& chunk : chunks)
            delete[] chunk.load(std::memory_order_relaxed);
    }
};

// Puts a freshly made object in slot unless another writer got there first; returns the one
// that stays.
template <typename T, typename Free>
T* installOnce(std::atomic<T*>& slot, T* made, Free free) {
    T* expected = nullptr;
    // Ranges need not start on a chunk boundary, so two workers can make the same chunk at once.
    // On failure the exchange leaves the winner in expected.
    if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
        return made;
    free(made);
    return expected;
}

PeakBuckets::PeakBuckets(PeaksFormat format, int64_t expected)
    : format_(format), expected_(std::clamp<int64_t>(expected, 0, kMaxBuckets)),
      top_(std::make_unique<std::atomic<Block*>[]>(size_t(kTopBlocks))),
      silence_(size_t(format.valuesPerBucket()), 0) {}

// The count is taken before the values are moved out, which holds because expected_ is declared
// ahead of finished_.
PeakBuckets::PeakBuckets(Peaks finished)
    : format_(finished.format), expected_(finished.bucketCount()), finished_(std::move(finished.values)) {
    setRanges({{0, expected_}});
    publish(0, expected_);
}

PeakBuckets::~PeakBuckets() {
    if (!top_)
        return;
    // Relaxed loads suffice because no other thread may still use the store here.
    for (int64_t i = 0; i < kTopBlocks; ++i)
        delete top_[size_t(i)].load(std::memory_order_relaxed);
}

int16_t* PeakBuckets::chunkFor(int64_t index, bool make) const {
    if (index < 0 || index >= kMaxBuckets || !top_)
        return nullptr;
    // Index 20000000 gives chunk 4882, bucket 3328 within it; chunk 4882 is slot 786 of block 1.
    const int64_t chunk = index >> kChunkBits;
    std::atomic<Block*>& blockSlot = top_[size_t(chunk >> kBlockBits)];
    Block* block = blockSlot.load(std::memory_order_acquire);
    if (!block) {
        if (!make)
            return nullptr;
        block = installOnce(blockSlot, new Block, [](Block* b) { delete b; });
    }
    std::atomic<int16_t*>& chunkSlot = block->chunks[chunk & (kBlockChunks - 1)];
    int16_t* values = chunkSlot.load(std::memory_order_acquire);
    // The trailing parentheses zero the chunk, so buckets no sample reaches read as silence.
    if (!values && make)
        values = installOnce(chunkSlot, new int16_t[size_t(kChunkBuckets * format_.valuesPerBucket())](),
                             [](int16_t* v) { delete[] v; });
    return values;
}

const int16_t* PeakBuckets::bucket(int64_t index) const {
    const int perBucket = format_.valuesPerBucket();
    if (!top_)
        return finished_.data() + index * perBucket;
    const int16_t* chunk = chunkFor(index, false);
    return chunk ? chunk + (index & (kChunkBuckets - 1)) * perBucket : silence_.data();
}

int16_t* PeakBuckets::writableBucket(int64_t index) {
    int16_t* chunk = chunkFor(index, true);
    return chunk ? chunk + (index & (kChunkBuckets - 1)) * format_.valuesPerBucket() : nullptr;
}

void PeakBuckets::merge(int64_t from, int64_t to, int16_t& lo, int16_t& hi) const {
    // Chunk by chunk: buckets are contiguous only within one.
    while (from < to) {
        // Setting the low bits and adding one gives the next chunk boundary: 4000 to 9000 is
        // folded as 4000-4096, 4096-8192 and 8192-9000.
        const int64_t end = top_ ? std::min(to, (from | (kChunkBuckets - 1)) + 1) : to;
        const bool made = !top_ || chunkFor(from, false);
        // One silent bucket stands for the whole run in an unmade chunk, since folding more zeros
        // changes nothing.
        mergeBuckets(made ? bucket(from) : silence_.data(), made ? end - from : 1, format_.channels, lo, hi);
        from = end;
    }
}

void PeakBuckets::setRanges(std::vector<Span> ranges) {
    if (rangesReady_.load(std::memory_order_acquire))
        return;
    ranges_ = std::move(ranges);
    published_ = std::make_unique<std::atomic<int64_t>[]>(ranges_.size());
    // Each range starts with an empty published run, set before the flag lets readers in.
    for (size_t i = 0; i < ranges_.size(); ++i)
        published_[i].store(ranges_[i].begin, std::memory_order_relaxed);
    rangesReady_.store(true, std::memory_order_release);
}

void PeakBuckets::publish(size_t range, int64_t end) {
    const Span& span = ranges_[range];
    // An open-ended range has a huge end, so the storage limit caps it too.
    end = std::clamp(end, span.begin, std::min(span.end, kMaxBuckets));
    if (end <= published_[range].load(std::memory_order_relaxed))
        return;
    published_[range].store(end, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
}

void PeakBuckets::endAtRange(size_t range) {
    size_t last = lastRange_.load(std::memory_order_relaxed);
    // A failed exchange reloads last, so the value only falls: calls with 5 and 3 leave 3 in
    // either order.
    while (range < last && !lastRange_.compare_exchange_weak(last, range, std::memory_order_acq_rel)) {
    }
    generation_.fetch_add(1, std::memory_order_release);
}

std::vector<PeakBuckets::Span> PeakBuckets::knownSpans() const {
    std::vector<Span> spans;
    if (!rangesReady_.load(std::memory_order_acquire))
        return spans;
    const size_t last = lastRange_.load(std::memory_order_acquire);
    // Comparing first keeps the initial SIZE_MAX from wrapping to 0 when one is added.
    const size_t count = last < ranges_.size() ? last + 1 : ranges_.size();
    for (size_t i = 0; i < count; ++i) {
        const int64_t end = published_[i].load(std::memory_order_acquire);
        if (end <= ranges_[i].begin)
            continue;
        // Ranges 0-100 and 100-200 published to 100 and 150 join as 0-150; published to 60 and 150
        // they stay apart.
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
    // The slots must be in place before the flag is set, as sketch() returns them unlocked.
    sketch_ = std::move(slots);
    sketchReady_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
}
