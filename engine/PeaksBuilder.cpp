/*
 * Decodes a file into min and max buckets, using several threads where the file can be entered at
 * any point. The calls go in order: open() reads the stream's properties, prepare() creates the
 * shared store, and build() splits it into ranges, runs the workers and gathers the result.
 * Workers claim ranges from a shared counter, and each has its own input. A failure in one sets
 * the shared cancel flag, which stops the rest. sketch() reads through a separate input and fills
 * the store's coarse picture.
 */
#include "PeaksBuilder.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "BucketWriter.h"
#include "SampleFold.h"

namespace {

// End of the last range, which runs until the stream ends because the length is only an estimate.
constexpr int64_t kOpenEnd = INT64_MAX;
// Ranges are at least this long, so the seek and settling before each cost little; a long
// file gets more ranges than workers, which keeps both cores busy to the end.
constexpr double kMinRangeSeconds = 30;
constexpr int64_t kRangesPerFile = 64;

} // namespace

PeaksBuilder::PeaksBuilder(std::string path) : path_(std::move(path)) {}

PeaksBuilder::~PeaksBuilder() = default;

StepError PeaksBuilder::open() {
    if (StepError error = input_.open(path_))
        return error;
    // Kept apart from the input, whose decoder and demuxer change them as the first worker reads.
    sampleRate_ = input_.sampleRate();
    channels_ = input_.channels();
    estimatedSamples_ = input_.estimatedSamples();
    return {};
}

int PeaksBuilder::defaultSamplesPerBucket() const {
    int64_t spb = std::max(1, sampleRate() / kBucketsPerSecond);
    const int64_t samples = estimatedSamples();
    const int64_t bytesPerBucket = int64_t(channels()) * 2 * sizeof(int16_t);
    // Past the memory budget, buckets grow just enough to fit, rounded up. With a budget of 1000
    // bytes, 4 bytes per bucket and 10001 samples, this gives 41 samples per bucket, so 244
    // buckets or 976 bytes.
    if (samples > 0 && samples / spb * bytesPerBucket > kMemoryBudget)
        spb = (samples * bytesPerBucket + kMemoryBudget - 1) / kMemoryBudget;
    return int(std::min<int64_t>(spb, INT32_MAX));
}

// Needs a successful open(), whose rate, channels and length it uses. An unknown length gives a
// store of capacity 0, and the peaks then come from overflow_ alone.
void PeaksBuilder::prepare(int samplesPerBucket) {
    const PeaksFormat format{sampleRate(), channels(), std::max(1, samplesPerBucket)};
    const int64_t samples = std::max<int64_t>(estimatedSamples(), 0);
    store_ = std::make_shared<PeakBuckets>(format, (samples + format.samplesPerBucket - 1) / format.samplesPerBucket);
}

std::shared_ptr<const PeakBuckets> PeaksBuilder::buckets() const { return store_; }

double PeaksBuilder::progress() const {
    const int64_t total = estimatedSamples();
    if (total <= 0)
        return 0;
    // Clamped because the stream may hold more samples than estimated.
    return std::clamp(double(samplesDone_.load(std::memory_order_relaxed)) / double(total), 0.0, 1.0);
}

void PeaksBuilder::planRanges(int threads, double rangeSeconds) {
    const int64_t capacity = store_->capacity();
    const PeaksFormat& format = store_->format();
    if (rangeSeconds <= 0)
        rangeSeconds = kMinRangeSeconds;
    const int64_t minLength = std::max<int64_t>(1, std::llround(rangeSeconds / format.bucketSeconds()));
    // At 100 buckets a second and 100000 buckets, the 30 second minimum is 3000 buckets and a 64th
    // of the file is 1563, so ranges are 3000 long: 33 closed ones and an open one from 99000.
    const int64_t length = std::max(minLength, (capacity + kRangesPerFile - 1) / kRangesPerFile);
    std::vector<PeakBuckets::Span> ranges;
    // With one thread, or an input that cannot be entered midway, the open range is the only one
    // and covers the whole stream.
    if (threads > 1 && input_.canStartAnywhere())
        for (int64_t begin = 0; begin + length < capacity; begin += length)
            ranges.push_back({begin, begin + length});
    ranges.push_back({ranges.empty() ? 0 : ranges.back().end, kOpenEnd});
    store_->setRanges(std::move(ranges));
    // One element per range, sized before the workers start, so each can write its own without a
    // lock.
    rangeEnds_.assign(store_->ranges().size(), 0);
}

PeaksOutcome PeaksBuilder::build(int threads, double rangeSeconds) {
    if (!store_)
        return {PeaksOutcome::Status::Failed, "the peaks were not prepared", {}};
    // hardware_concurrency() may return 0 when the count is unknown.
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    planRanges(threads, rangeSeconds);
    const size_t workers = std::min<size_t>(size_t(threads), store_->ranges().size());
    nextRange_ = 1; // range 0 belongs to the first worker, which reads from the start without a seek
    std::vector<std::thread> others;
    try {
        for (size_t w = 1; w < workers; ++w)
            others.emplace_back([this] { runWorker(nullptr); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running take all ranges between them.
    }
    runWorker(&input_);
    // finish() reads the failure, the range ends and the overflow without a lock, so every worker
    // must have ended first.
    for (std::thread& t : others)
        t.join();
    return finish();
}

// The calling thread passes its open input and starts on range 0. The others pass null and claim a
// range before opening the file, so a worker that comes too late opens nothing.
void PeaksBuilder::runWorker(PeaksInput* fresh) {
    PeaksInput own;
    PeaksInput* input = fresh;
    size_t range = 0;
    if (!fresh) {
        range = nextRange_.fetch_add(1);
        if (range >= store_->ranges().size())
            return;
        if (StepError error = own.open(path_))
            return fail(error);
        input = &own;
    }
    // Only the very first range of the passed input is read without a seek; after that the input
    // stands somewhere else in the file.
    for (bool first = true; range < store_->ranges().size() && !cancelled(); first = false) {
        if (StepError error = decodeRange(*input, range, fresh && first))
            return fail(error);
        range = nextRange_.fetch_add(1);
    }
}

// Decodes one range into its buckets. A cancel just ends the frames early and returns no error;
// finish() reports it.
StepError PeaksBuilder::decodeRange(PeaksInput& input, size_t range, bool fromStart) {
    const PeakBuckets::Span span = store_->ranges()[range];
    const int64_t spb = store_->format().samplesPerBucket;
    const int64_t beginSample = span.begin * spb;
    // The open end is kept as it is, since multiplying it would overflow.
    const int64_t endSample = span.end == kOpenEnd ? kOpenEnd : span.end * spb;
    BucketWriter writer(*store_, range);
    bool more = fromStart ? input.nextFrame(cancelled_) : false;
    // The decoder needs some frames before the range to settle (bit reservoir, overlap); a
    // seek that lands after the range's start is tried again from further back.
    for (int attempt = 0; !fromStart; ++attempt) {
        const int64_t target = attempt >= 3 ? 0 : beginSample - (int64_t(input.sampleRate()) / 2 << (2 * attempt));
        if (StepError error = input.seekBefore(std::max<int64_t>(target, 0)))
            return error;
        more = input.nextFrame(cancelled_);
        // A frame without a time stamp right after a seek is placed at 0, which would look early
        // enough, so only a frame with its own time proves the position.
        if (!more || target <= 0 || (input.frameHasTime() && input.frameStart() <= beginSample))
            break;
    }
    for (; more; more = input.nextFrame(cancelled_)) {
        const int64_t start = input.frameStart();
        if (start >= endSample)
            break;
        const int samples = input.frame()->nb_samples;
        writer.add(input.frame(), start);
        // Settling samples are not counted. For a range from sample 1000, a frame of 1152 samples
        // starting at 600 adds 752.
        if (start + samples > beginSample)
            samplesDone_.fetch_add(std::min<int64_t>(samples, start + samples - beginSample), std::memory_order_relaxed);
    }
    writer.finish();
    rangeEnds_[range] = writer.endBucket();
    // Only one worker ever holds the open range, so overflow_ needs no lock.
    if (span.end == kOpenEnd)
        overflow_ = writer.takeOverflow();
    return {};
}

// Keeps the first error only. finish() looks at the failure before the cancel flag, so this stop
// is not reported as a cancel by the user.
void PeaksBuilder::fail(const StepError& error) {
    std::lock_guard lock(failureMutex_);
    if (!failure_)
        failure_ = error;
    cancelled_ = true; // the other workers stop too
}

PeaksOutcome PeaksBuilder::finish() {
    PeaksOutcome outcome;
    if (failure_) {
        outcome.error = failure_.reason;
        return outcome;
    }
    if (cancelled()) {
        outcome.status = PeaksOutcome::Status::Cancelled;
        return outcome;
    }
    // A stream shorter than estimated ends before the capacity, and the unused buckets are left
    // off. Overflow buckets follow directly after the stored ones.
    const int64_t stored = std::min(store_->capacity(), *std::max_element(rangeEnds_.begin(), rangeEnds_.end()));
    const int perBucket = store_->format().valuesPerBucket();
    outcome.peaks.format = store_->format();
    outcome.peaks.values.assign(store_->bucket(0), store_->bucket(0) + stored * perBucket);
    outcome.peaks.values.insert(outcome.peaks.values.end(), overflow_.begin(), overflow_.end());
    outcome.status = PeaksOutcome::Status::Done;
    return outcome;
}

void PeaksBuilder::sketch(int slotCount) {
    PeaksInput input;
    const int64_t total = store_ ? store_->capacity() * store_->format().samplesPerBucket : 0;
    // The sketch is optional, so anything that prevents it ends quietly without publishing one.
    if (!store_ || slotCount <= 0 || total <= 0 || input.open(path_) || !input.canStartAnywhere())
        return;
    input.allowFastSeek(); // a coarse picture needs no exact position
    const int channels = store_->format().channels;
    // A twentieth of a second: 2400 samples at 48000 Hz, so each slot decodes about 4800 and keeps
    // the second half.
    const int settle = std::max(1, input.sampleRate() / 20);
    std::vector<int16_t> values(size_t(slotCount) * 2 * channels, 0);
    for (int slot = 0; slot < slotCount && !cancelled(); ++slot) {
        int16_t* acc = values.data() + size_t(slot) * 2 * channels;
        std::fill_n(acc, 2 * channels, 0);
        // Aims at the middle of each slot: 1000 samples in 4 slots give 125, 375, 625 and 875. A
        // failed seek leaves the slot at zero.
        if (input.seekBefore(total * (2 * slot + 1) / (2 * slotCount)))
            continue;
        // Skip the frames the decoder settles on, then take about as many samples again.
        int seen = 0;
        while (seen < 2 * settle && input.nextFrame(cancelled_)) {
            const AVFrame* frame = input.frame();
            // acc has room for the store's channel count only, so frames with another count are
            // skipped.
            if (seen >= settle && frame->ch_layout.nb_channels == channels)
                foldSamples(frame, 0, frame->nb_samples, acc);
            seen += frame->nb_samples;
        }
    }
    if (!cancelled())
        store_->setSketch(std::move(values));
}
