// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PauseFinder.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/PeaksBuilder.h"
#include "engine/PeaksInput.h"
#include "engine/SampleFold.h"

namespace {

// Bucket indexes into the peaks, with end exclusive; findPauses multiplies them by
// samplesPerBucket to get sample positions.
struct Run {
    int64_t begin = 0; // buckets, all quiet
    int64_t end = 0;
};

// Each channel has its min at 2 * c and its max at 2 * c + 1, and one loud channel makes the whole
// bucket loud. A value exactly at the level still counts as quiet, and sampleLoud uses the same
// comparison so both passes agree.
bool bucketQuiet(const int16_t* values, int channels, int16_t level) {
    for (int c = 0; c < channels; ++c)
        if (values[2 * c] < -level || values[2 * c + 1] > level)
            return false;
    return true;
}

// Quiet runs with a loud bucket on each side, long enough that the exact pause may reach the
// minimum (each edge bucket can add up to one bucket of quiet).
std::vector<Run> candidateRuns(const Peaks& peaks, int16_t level, int64_t minPauseSamples) {
    std::vector<Run> runs;
    const int64_t count = peaks.bucketCount();
    const int channels = peaks.format.channels;
    const int64_t spb = peaks.format.samplesPerBucket;
    // -1 means no run is open.
    int64_t begin = -1;
    for (int64_t b = 0; b < count; ++b) {
        const bool quiet = bucketQuiet(&peaks.values[size_t(b * peaks.format.valuesPerBucket())], channels, level);
        if (quiet && begin < 0)
            begin = b;
        if (!quiet && begin >= 0) {
            // begin > 0 drops a run at the start of the peaks, which also keeps run.begin - 1 a
            // valid bucket for findPauses. A run still open after the last bucket is never pushed.
            // With 100 samples per bucket, the run [10, 14) can reach at most (4 + 2) * 100 = 600
            // samples, so it stays for a minimum of 600 and goes for 601.
            if (begin > 0 && (b - begin + 2) * spb >= minPauseSamples)
                runs.push_back({begin, b});
            begin = -1;
        }
    }
    return runs;
}

// Folds a single sample of every channel into acc as a min and max pair, then applies the test of
// bucketQuiet to it. The caller passes acc in so its storage is reused from sample to sample.
bool sampleLoud(const AVFrame* frame, int offset, int16_t level, std::vector<int16_t>& acc) {
    const int channels = frame->ch_layout.nb_channels;
    acc.resize(size_t(2 * std::max(channels, 1)));
    for (int c = 0; c < channels; ++c) {
        // Inverted extremes, so that after the fold both entries hold the sample's own value.
        acc[2 * c] = INT16_MAX;
        acc[2 * c + 1] = INT16_MIN;
    }
    foldSamples(frame, offset, 1, acc.data());
    for (int c = 0; c < channels; ++c)
        if (acc[2 * c] < -level || acc[2 * c + 1] > level)
            return true;
    return false;
}

// The last (or first) loud sample in [begin, end); nothing when none is loud or the decode
// does not reach there.
std::optional<int64_t> loudEdge(PeaksInput& input, int64_t begin, int64_t end, bool last, int16_t level,
                                const std::atomic<bool>& cancel) {
    bool more = false;
    // The decoder settles on the frames before the range (bit reservoir, overlap); a seek
    // that lands after its start is tried again from further back.
    for (int attempt = 0;; ++attempt) {
        // At 48000 Hz the tries start 24000, 96000 and 384000 samples before begin (0.5, 2 and 8
        // seconds), and the fourth goes to the start of the stream.
        const int64_t target = attempt >= 3 ? 0 : begin - (int64_t(input.sampleRate()) / 2 << (2 * attempt));
        if (input.seekBefore(std::max<int64_t>(target, 0)))
            return std::nullopt;
        more = input.nextFrame(cancel);
        // The frame read here is not lost: the loop below handles it before it asks for another.
        // After a try from 0 the position is taken as it is, since there is nothing further back.
        if (!more || target <= 0 || input.frameStart() <= begin)
            break;
    }
    std::optional<int64_t> found;
    std::vector<int16_t> acc;
    for (; more; more = input.nextFrame(cancel)) {
        const AVFrame* frame = input.frame();
        const int64_t start = input.frameStart();
        if (start >= end)
            break;
        // A frame that ends before the range gives from >= to, so its samples are passed over.
        const int from = int(std::max<int64_t>(begin - start, 0));
        const int to = int(std::min<int64_t>(end - start, frame->nb_samples));
        for (int i = from; i < to; ++i) {
            if (!sampleLoud(frame, i, level, acc))
                continue;
            // For the last loud sample each hit replaces the one before, so the scan has to run to
            // the end of the range.
            found = start + i;
            if (!last)
                return found;
        }
    }
    return found;
}

} // namespace

// Turns decibels relative to full scale into a 16-bit amplitude: 0 dB gives 32767 and -20 dB gives
// 3277. Thresholds above 0 count as 0.
int16_t peakLevel(double thresholdDb) {
    const double level = 32767.0 * std::pow(10.0, std::min(thresholdDb, 0.0) / 20.0);
    return int16_t(std::clamp(std::lround(level), 0L, 32767L));
}

// Works in two passes: the peaks give candidate runs cheaply, then only the two buckets around
// each run are decoded to find the pause to the sample. Each accepted pause yields one split point
// at its middle, in rising order.
PauseSearch findPauses(const std::string& path, const Peaks& peaks, const PauseSettings& settings,
                       const std::atomic<bool>& cancel) {
    PauseSearch out;
    if (!peaks.format.isValid()) {
        out.error = "no peaks";
        return out;
    }
    const int rate = peaks.format.sampleRate;
    const int64_t spb = peaks.format.samplesPerBucket;
    const int16_t level = peakLevel(settings.thresholdDb);
    // At least one sample, so settings of zero or less still need a real pause and a part that is
    // not empty.
    const int64_t minPause = std::max<int64_t>(1, std::llround(settings.minPauseSeconds * rate));
    const int64_t minPart = std::max<int64_t>(1, std::llround(settings.minPartSeconds * rate));
    out.sampleRate = rate;
    out.totalSamples = peaks.bucketCount() * spb;
    PeaksInput input;
    if (StepError error = input.open(path)) {
        out.error = error.reason;
        return out;
    }
    int64_t previous = 0;
    for (const Run& run : candidateRuns(peaks, level, minPause)) {
        if (cancel.load()) {
            out.status = PauseSearch::Status::Cancelled;
            return out;
        }
        // A cancel during either call can leave an edge unfound; the check at the top of the loop
        // or the final status then reports the search as cancelled.
        const auto lastLoud = loudEdge(input, (run.begin - 1) * spb, run.begin * spb, true, level, cancel);
        const auto firstLoud = loudEdge(input, run.end * spb, (run.end + 1) * spb, false, level, cancel);
        // An edge bucket the decode now finds quiet: the pause ends at the run's own edge.
        const int64_t pauseBegin = lastLoud ? *lastLoud + 1 : run.begin * spb;
        const int64_t pauseEnd = firstLoud ? *firstLoud : run.end * spb;
        if (pauseEnd - pauseBegin < minPause)
            continue;
        // With 100 samples per bucket and the run [10, 14), loud samples at 960 and 1439 give the
        // pause [961, 1439) and the point 961 + 239 = 1200.
        const int64_t point = pauseBegin + (pauseEnd - pauseBegin) / 2;
        // previous moves only on accepted points. With a minimum part of 1000 in 5000 samples,
        // candidates 800, 1500, 2200 and 4500 leave only 1500: 800 and 2200 come too soon, and
        // 4500 leaves only 500 at the end.
        if (point - previous < minPart || out.totalSamples - point < minPart)
            continue;
        out.points.push_back(point);
        previous = point;
    }
    out.status = cancel.load() ? PauseSearch::Status::Cancelled : PauseSearch::Status::Done;
    return out;
}

PauseSearch findPausesInFile(const std::string& path, const PauseSettings& settings, const std::atomic<bool>& cancel) {
    PauseSearch out;
    PeaksBuilder builder(path);
    if (StepError error = builder.open()) {
        out.error = error.reason;
        return out;
    }
    builder.prepare(builder.defaultSamplesPerBucket());
    // The builder has its own cancel; the caller's flag is passed on while it runs.
    std::atomic<bool> built{false};
    // The thread refers to builder, built and cancel on this stack, so it is joined before
    // anything here returns.
    std::thread watcher([&] {
        while (!built.load()) {
            if (cancel.load()) {
                builder.cancel();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    PeaksOutcome peaks = builder.build();
    built.store(true);
    watcher.join();
    if (peaks.status == PeaksOutcome::Status::Failed) {
        out.error = peaks.error;
        return out;
    }
    // The flag is read again because it may have been set after the build had already finished.
    if (peaks.status == PeaksOutcome::Status::Cancelled || cancel.load()) {
        out.status = PauseSearch::Status::Cancelled;
        return out;
    }
    return findPauses(path, peaks.peaks, settings, cancel);
}
