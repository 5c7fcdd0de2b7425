// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the peaks of a file's best audio stream. The stream is cut into ranges of whole
// buckets that the workers (one per core) take in order; each starts from a seek a little
// before its range, so the decoder has settled, and keeps only its own samples, so no bucket
// is lost or counted twice at a range edge. Formats that cannot seek exactly run as one range.
//
// open() and build() run on the caller's thread (build starts and joins the workers);
// cancel(), progress() and buckets() may be called from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/peaks/PeakBuckets.h"
#include "engine/peaks/PeaksInput.h"

struct PeaksOutcome {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    std::string error; // why it failed
    Peaks peaks;       // when done
};

class PeaksBuilder {
public:
    static constexpr int kBucketsPerSecond = 100;
    // Budget of the buckets in memory; longer files get longer buckets.
    static constexpr int64_t kMemoryBudget = 4 << 20;

    explicit PeaksBuilder(std::string path);
    ~PeaksBuilder();

    StepError open();
    // What the stream said when it was opened.
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples the container announces, within what the file's size can hold; -1 when unknown.
    // Only a plan and a scale: the peaks hold what the decode delivers.
    int64_t estimatedSamples() const { return estimatedSamples_; }
    // Bucket length of the default resolution: kBucketsPerSecond, within the memory budget.
    int defaultSamplesPerBucket() const;

    // Makes the store the buckets go to (after open, before sketch and build).
    void prepare(int samplesPerBucket);
    std::shared_ptr<const PeakBuckets> buckets() const;

    // A coarse picture of the whole stream from a few short decodes spread over it.
    void sketch(int slotCount);
    // Decodes the whole stream on `threads` workers (0: one per core), in ranges of at least
    // `rangeSeconds` (0: the default).
    PeaksOutcome build(int threads = 0, double rangeSeconds = 0);

    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }
    // 0..1 of the stream decoded.
    double progress() const;

private:
    // Takes ranges until none is left; `fresh` is the builder's own input, still at the start.
    void runWorker(PeaksInput* fresh);
    StepError decodeRange(PeaksInput& input, size_t range, bool fromStart);
    void planRanges(int threads, double rangeSeconds);
    void endAtRange(size_t range);
    void fail(const StepError& error);
    PeaksOutcome finish();

    std::string path_;
    PeaksInput input_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int64_t estimatedSamples_ = -1;
    std::shared_ptr<PeakBuckets> store_;
    std::atomic<bool> cancelled_{false};
    std::atomic<size_t> nextRange_{0};
    std::atomic<int64_t> samplesDone_{0};
    std::vector<int64_t> rangeEnds_;          // per range, past its last bucket with samples
    // Ranges past this one are dropped: the stream ended inside it.
    std::atomic<size_t> lastRange_{0};
    std::mutex failureMutex_;
    StepError failure_;
};
