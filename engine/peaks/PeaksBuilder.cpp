// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/PeaksBuilder.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/peaks/BucketWriter.h"
#include "engine/peaks/SampleFold.h"

namespace {

constexpr int64_t kOpenEnd = INT64_MAX;
// Ranges are at least this long, so the seek and settling before each cost little; a long
// file gets more ranges than workers, which keeps both cores busy to the end.
constexpr double kMinRangeSeconds = 30;
constexpr int64_t kRangesPerFile = 64;
// No audio format holds a second in fewer bits than this (MP3's lowest rate is 8 kbit/s); a
// container that claims more samples than its file's size allows has a damaged header.
constexpr int64_t kMinBitsPerSecond = 4000;
// The gaps of a range are followed up to its length so far, or at least this much; a larger
// jump of the time stamps is a damaged stamp and the samples are taken to follow on.
constexpr int64_t kGapAllowanceSeconds = 1;

// The samples a container claims, but no more than its file's size can hold.
int64_t plausibleSamples(int64_t claimed, int64_t fileBytes, int sampleRate) {
    if (claimed <= 0 || fileBytes < 0)
        return claimed;
    const double most = double(fileBytes) * 8 / kMinBitsPerSecond * sampleRate;
    return double(claimed) > most ? int64_t(most) : claimed;
}

// a - b and a + b without the overflow a damaged time stamp would cause.
int64_t saturatedSub(int64_t a, int64_t b) {
    int64_t r = 0;
    return __builtin_sub_overflow(a, b, &r) ? (b < 0 ? INT64_MAX : INT64_MIN) : r;
}

int64_t saturatedAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}

// Where each frame of one range goes: where its time stamp says, unless that jumps forward
// past the gap budget; then the frame follows on from the one before, and so do the frames
// after it until the stamps come back. The budget is the stream's length up to here (the
// range's start plus what the range decoded), so silence never outgrows the audio, and every
// range judges a jump as a decode from the start would.
class FrameStarts {
public:
    FrameStarts(int64_t rangeStart, int sampleRate, bool fromStart)
        : floor_(kGapAllowanceSeconds * std::max(sampleRate, 1)), base_(rangeStart), next_(fromStart ? 0 : -1) {}

    int64_t place(int64_t stamped, int samples) {
        int64_t start = saturatedSub(stamped, skew_);
        if (next_ >= 0) {
            const int64_t gap = saturatedSub(start, next_);
            const int64_t budget = std::max(floor_, saturatedAdd(base_, delivered_));
            if (gap > 0 && saturatedAdd(filled_, gap) <= budget) {
                filled_ += gap;
            } else if (gap > 0 || (skew_ != 0 && gap < 0)) {
                skew_ = saturatedSub(stamped, next_);
                start = next_;
            }
        }
        next_ = saturatedAdd(start, samples);
        delivered_ = saturatedAdd(delivered_, samples);
        return start;
    }

private:
    int64_t floor_;
    int64_t base_;
    int64_t next_;      // where the next frame follows on; -1 before the first after a seek
    int64_t skew_ = 0;  // stamped minus placed
    int64_t delivered_ = 0;
    int64_t filled_ = 0; // silence of the gaps followed
};

} // namespace

PeaksBuilder::PeaksBuilder(std::string path) : path_(std::move(path)) {}

PeaksBuilder::~PeaksBuilder() = default;

StepError PeaksBuilder::open() {
    if (StepError error = input_.open(path_))
        return error;
    // Kept apart from the input, whose decoder and demuxer change them as the first worker reads.
    sampleRate_ = input_.sampleRate();
    channels_ = input_.channels();
    estimatedSamples_ = plausibleSamples(input_.estimatedSamples(), input_.fileBytes(), sampleRate_);
    return {};
}

int PeaksBuilder::defaultSamplesPerBucket() const {
    int64_t spb = std::max(1, sampleRate() / kBucketsPerSecond);
    const int64_t samples = estimatedSamples();
    const int64_t bytesPerBucket = int64_t(channels()) * 2 * sizeof(int16_t);
    if (samples > 0 && samples / spb * bytesPerBucket > kMemoryBudget)
        spb = (samples * bytesPerBucket + kMemoryBudget - 1) / kMemoryBudget;
    return int(std::min<int64_t>(spb, INT32_MAX));
}

void PeaksBuilder::prepare(int samplesPerBucket) {
    const PeaksFormat format{sampleRate(), channels(), std::max(1, samplesPerBucket)};
    const int64_t samples = std::max<int64_t>(estimatedSamples(), 0);
    store_ = std::make_shared<PeakBuckets>(format, samples / format.samplesPerBucket + (samples % format.samplesPerBucket != 0));
}

std::shared_ptr<const PeakBuckets> PeaksBuilder::buckets() const { return store_; }

double PeaksBuilder::progress() const {
    const int64_t total = estimatedSamples();
    if (total <= 0)
        return 0;
    return std::clamp(double(samplesDone_.load(std::memory_order_relaxed)) / double(total), 0.0, 1.0);
}

void PeaksBuilder::planRanges(int threads, double rangeSeconds) {
    const int64_t capacity = store_->expectedCount();
    const PeaksFormat& format = store_->format();
    if (rangeSeconds <= 0)
        rangeSeconds = kMinRangeSeconds;
    const int64_t minLength = std::max<int64_t>(1, std::llround(rangeSeconds / format.bucketSeconds()));
    const int64_t length = std::max(minLength, (capacity + kRangesPerFile - 1) / kRangesPerFile);
    std::vector<PeakBuckets::Span> ranges;
    if (threads > 1 && input_.canStartAnywhere())
        for (int64_t begin = 0; begin + length < capacity; begin += length)
            ranges.push_back({begin, begin + length});
    ranges.push_back({ranges.empty() ? 0 : ranges.back().end, kOpenEnd});
    store_->setRanges(std::move(ranges));
    rangeEnds_.assign(store_->ranges().size(), 0);
    lastRange_ = store_->ranges().size() - 1;
}

PeaksOutcome PeaksBuilder::build(int threads, double rangeSeconds) {
    if (!store_)
        return {PeaksOutcome::Status::Failed, "the peaks were not prepared", {}};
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
    for (std::thread& t : others)
        t.join();
    return finish();
}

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
    for (bool first = true; range <= lastRange_ && !cancelled(); first = false) {
        if (StepError error = decodeRange(*input, range, fresh && first))
            return fail(error);
        range = nextRange_.fetch_add(1);
    }
}

StepError PeaksBuilder::decodeRange(PeaksInput& input, size_t range, bool fromStart) {
    const PeakBuckets::Span span = store_->ranges()[range];
    const int64_t spb = store_->format().samplesPerBucket;
    const int64_t beginSample = span.begin * spb;
    const int64_t endSample = span.end == kOpenEnd ? kOpenEnd : span.end * spb;
    BucketWriter writer(*store_, range);
    bool more = false;
    if (fromStart)
        more = input.nextFrame(cancelled_);
    else if (StepError error = input.settleBefore(beginSample, cancelled_, more))
        return error;
    FrameStarts starts(fromStart ? 0 : beginSample, input.sampleRate(), fromStart);
    for (; more && range <= lastRange_; more = input.nextFrame(cancelled_)) {
        const int64_t start = starts.place(input.frameStart(), input.frame()->nb_samples);
        if (start >= endSample)
            break;
        const int samples = input.frame()->nb_samples;
        writer.add(input.frame(), start);
        const int64_t frameEnd = saturatedAdd(start, samples);
        if (frameEnd > beginSample)
            samplesDone_.fetch_add(std::min<int64_t>(samples, saturatedSub(frameEnd, beginSample)), std::memory_order_relaxed);
    }
    writer.finish();
    // A read error is no end of the audio: drawn as one, the strip would show a shorter file.
    if (input.failure())
        return input.failure();
    rangeEnds_[range] = writer.endBucket();
    // The stream ended before a range that is not the last was full: the container promised
    // more than there is, and the later ranges hold only what seeks past the end found.
    if (!more && span.end != kOpenEnd && !cancelled())
        endAtRange(range);
    return {};
}

void PeaksBuilder::endAtRange(size_t range) {
    size_t last = lastRange_.load();
    while (range < last && !lastRange_.compare_exchange_weak(last, range)) {
    }
    store_->endAtRange(range);
}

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
    const int64_t stored = *std::max_element(rangeEnds_.begin(), rangeEnds_.begin() + lastRange_ + 1);
    const int perBucket = store_->format().valuesPerBucket();
    outcome.peaks.format = store_->format();
    outcome.peaks.values.reserve(size_t(stored * perBucket));
    for (int64_t b = 0; b < stored; ++b)
        outcome.peaks.values.insert(outcome.peaks.values.end(), store_->bucket(b), store_->bucket(b) + perBucket);
    outcome.status = PeaksOutcome::Status::Done;
    return outcome;
}

void PeaksBuilder::sketch(int slotCount) {
    PeaksInput input;
    const int64_t total = store_ ? store_->expectedCount() * store_->format().samplesPerBucket : 0;
    if (!store_ || slotCount <= 0 || total <= 0 || input.open(path_) || !input.canStartAnywhere())
        return;
    input.allowFastSeek(); // a coarse picture needs no exact position
    const int channels = store_->format().channels;
    const int settle = std::max(1, input.sampleRate() / 20);
    std::vector<int16_t> values(size_t(slotCount) * 2 * channels, 0);
    for (int slot = 0; slot < slotCount && !cancelled(); ++slot) {
        int16_t* acc = values.data() + size_t(slot) * 2 * channels;
        std::fill_n(acc, 2 * channels, 0);
        if (input.seekBefore(total * (2 * slot + 1) / (2 * slotCount)))
            continue;
        // Skip the frames the decoder settles on, then take about as many samples again.
        int seen = 0;
        while (seen < 2 * settle && input.nextFrame(cancelled_)) {
            const AVFrame* frame = input.frame();
            if (seen >= settle && frame->ch_layout.nb_channels == channels)
                foldSamples(frame, 0, frame->nb_samples, acc);
            seen += frame->nb_samples;
        }
    }
    if (!cancelled())
        store_->setSketch(std::move(values));
}
