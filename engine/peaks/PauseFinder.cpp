// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/PauseFinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/peaks/PeaksBuilder.h"
#include "engine/peaks/PeaksInput.h"
#include "engine/peaks/SampleFold.h"

namespace {

// Samples [begin, end) that hold every quiet stretch of a candidate, with a loud sample in
// them before and after it.
struct Region {
    int64_t begin = 0;
    int64_t end = 0;
};

struct Pause {
    int64_t begin = 0; // first quiet sample
    int64_t end = 0;   // first loud sample after it
};

bool quietValues(const int16_t* values, int channels, int16_t level) {
    for (int c = 0; c < channels; ++c)
        if (values[2 * c] < -level || values[2 * c + 1] > level)
            return false;
    return true;
}

// Touching or overlapping regions become one, so no pause is found twice.
void addRegion(std::vector<Region>& regions, Region next) {
    if (!regions.empty() && next.begin <= regions.back().end)
        regions.back().end = std::max(regions.back().end, next.end);
    else
        regions.push_back(next);
}

// Quiet runs of buckets with a loud bucket on each side, long enough that the exact pause may
// reach the minimum (each loud edge bucket may hold up to one bucket of quiet).
std::vector<Region> regionsFromPeaks(const Peaks& peaks, int16_t level, int64_t minPause) {
    std::vector<Region> regions;
    const int64_t count = peaks.bucketCount();
    const int64_t spb = peaks.format.samplesPerBucket;
    int64_t begin = -1;
    for (int64_t b = 0; b < count; ++b) {
        const bool quiet = quietValues(&peaks.values[size_t(b * peaks.format.valuesPerBucket())], peaks.format.channels, level);
        if (quiet && begin < 0)
            begin = b;
        if (!quiet && begin >= 0) {
            if (begin > 0 && (b - begin + 2) * spb >= minPause)
                addRegion(regions, {(begin - 1) * spb, (b + 1) * spb});
            begin = -1;
        }
    }
    return regions;
}

class SampleScan {
public:
    static constexpr double kSettleSeconds = 0.05;

    SampleScan(PeaksInput& input, int16_t level, const std::atomic<bool>& cancel)
        : input_(input), level_(level), cancel_(cancel) {}

    // Decodes [begin, end) and calls visit(sampleIndex, loud) for each sample in order until it
    // returns false. False when the stream ended (or the decode was cancelled) before `end`.
    template <class Visit>
    bool scan(int64_t begin, int64_t end, Visit visit) {
        bool more = seekBefore(begin);
        for (; more; more = input_.nextFrame(cancel_)) {
            const AVFrame* frame = input_.frame();
            const int64_t start = input_.frameStart();
            if (start >= end)
                return true;
            const int from = int(std::max<int64_t>(begin - start, 0));
            const int to = int(std::min<int64_t>(end - start, frame->nb_samples));
            for (int i = from; i < to; ++i)
                if (!visit(start + i, loud(frame, i)))
                    return true;
        }
        return false;
    }

private:
    // The decoder settles on the frames before `begin` (bit reservoir, overlap); a pause is
    // looked for close to where it lies, so the first seek backs off a little only.
    bool seekBefore(int64_t begin) {
        bool more = false;
        return !input_.settleBefore(std::max<int64_t>(begin, 0), cancel_, more, kSettleSeconds) && more;
    }

    bool loud(const AVFrame* frame, int offset) {
        const int channels = frame->ch_layout.nb_channels;
        acc_.resize(size_t(2 * std::max(channels, 1)));
        for (int c = 0; c < channels; ++c) {
            acc_[2 * c] = INT16_MAX;
            acc_[2 * c + 1] = INT16_MIN;
        }
        foldSamples(frame, offset, 1, acc_.data());
        return !quietValues(acc_.data(), channels, level_);
    }

    PeaksInput& input_;
    int16_t level_;
    const std::atomic<bool>& cancel_;
    std::vector<int16_t> acc_;
};

// Every quiet stretch of at least minPause samples inside the region, loud on both sides.
void pausesIn(SampleScan& scan, Region region, int64_t minPause, std::vector<Pause>& pauses) {
    int64_t lastLoud = -1;
    scan.scan(region.begin, region.end, [&](int64_t sample, bool loud) {
        if (!loud)
            return true;
        if (lastLoud >= 0 && sample - lastLoud - 1 >= minPause)
            pauses.push_back({lastLoud + 1, sample});
        lastLoud = sample;
        return true;
    });
}

// Without peaks: short windows decoded a step apart, the step such that every pause of the
// minimum length holds a whole window. Runs of quiet windows between loud ones are the
// candidates. Empty `ok` when the stream cannot be probed this way.
std::vector<Region> regionsFromProbes(SampleScan& scan, int rate, int64_t minPause, int64_t& totalSamples,
                                      const std::atomic<bool>& cancel) {
    const int64_t window = std::min<int64_t>(rate / 10, minPause / 4);
    const int64_t step = minPause - window;
    std::vector<Region> regions;
    int64_t quietFrom = -1; // first window of the current quiet run
    for (int64_t at = 0; !cancel.load(); at += step) {
        bool quiet = true;
        const bool whole = scan.scan(at, at + window, [&](int64_t, bool loud) {
            quiet = quiet && !loud;
            return quiet; // one loud sample settles the window
        });
        if (!whole && quiet) { // the stream ended inside or before this window
            totalSamples = at;
            break;
        }
        if (quiet && quietFrom < 0)
            quietFrom = at;
        if (!quiet && quietFrom >= 0) {
            if (quietFrom > 0)
                addRegion(regions, {quietFrom - step, at + window});
            quietFrom = -1;
        }
    }
    return regions;
}

// The pauses' middles, passing over any that would leave a part shorter than minPart.
std::vector<int64_t> pointsOf(const std::vector<Pause>& pauses, int64_t minPart, int64_t totalSamples) {
    std::vector<int64_t> points;
    int64_t previous = 0;
    for (const Pause& pause : pauses) {
        const int64_t point = pause.begin + (pause.end - pause.begin) / 2;
        if (point - previous < minPart || (totalSamples > 0 && totalSamples - point < minPart))
            continue;
        points.push_back(point);
        previous = point;
    }
    return points;
}

struct Limits {
    int16_t level;
    int64_t minPause;
    int64_t minPart;
};

Limits limitsOf(const PauseSettings& settings, int rate) {
    return {peakLevel(settings.thresholdDb), std::max<int64_t>(1, std::llround(settings.minPauseSeconds * rate)),
            std::max<int64_t>(1, std::llround(settings.minPartSeconds * rate))};
}

PauseSearch finish(PauseSearch out, SampleScan& scan, const std::vector<Region>& regions, const Limits& limits,
                   const std::atomic<bool>& cancel) {
    std::vector<Pause> pauses;
    for (const Region& region : regions) {
        if (cancel.load())
            break;
        pausesIn(scan, region, limits.minPause, pauses);
    }
    out.points = pointsOf(pauses, limits.minPart, out.totalSamples);
    out.status = cancel.load() ? PauseSearch::Status::Cancelled : PauseSearch::Status::Done;
    return out;
}

// The peaks of the whole file on every core, the caller's cancel passed on while they are made.
PeaksOutcome buildPeaks(const std::string& path, const std::atomic<bool>& cancel) {
    PeaksBuilder builder(path);
    if (StepError error = builder.open())
        return {PeaksOutcome::Status::Failed, error.reason, {}};
    builder.prepare(builder.defaultSamplesPerBucket());
    std::atomic<bool> built{false};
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
    return peaks;
}

} // namespace

int16_t peakLevel(double thresholdDb) {
    const double level = 32767.0 * std::pow(10.0, std::min(thresholdDb, 0.0) / 20.0);
    return int16_t(std::clamp(std::lround(level), 0L, 32767L));
}

namespace {

// The file opened for the scans, with an MP3's seeks by its frame index.
StepError openForScans(PeaksInput& input, const std::string& path) {
    if (StepError error = input.open(path))
        return error;
    input.seekByFrames(input.indexMp3Frames());
    return {};
}

PauseSearch findPausesFromPeaks(PeaksInput& input, const Peaks& peaks, const PauseSettings& settings,
                                const std::atomic<bool>& cancel) {
    PauseSearch out;
    if (!peaks.format.isValid()) {
        out.error = "no peaks";
        return out;
    }
    const Limits limits = limitsOf(settings, peaks.format.sampleRate);
    out.sampleRate = peaks.format.sampleRate;
    out.totalSamples = peaks.bucketCount() * peaks.format.samplesPerBucket;
    SampleScan scan(input, limits.level, cancel);
    return finish(std::move(out), scan, regionsFromPeaks(peaks, limits.level, limits.minPause), limits, cancel);
}

} // namespace

PauseSearch findPauses(const std::string& path, const Peaks& peaks, const PauseSettings& settings,
                       const std::atomic<bool>& cancel) {
    PauseSearch out;
    if (!peaks.format.isValid()) { // refused before the file is opened
        out.error = "no peaks";
        return out;
    }
    PeaksInput input;
    if (StepError error = openForScans(input, path)) {
        out.error = error.reason;
        return out;
    }
    return findPausesFromPeaks(input, peaks, settings, cancel);
}

PauseSearch findPausesInFile(const std::string& path, const PauseSettings& settings, const std::atomic<bool>& cancel) {
    PauseSearch out;
    PeaksInput input;
    if (StepError error = openForScans(input, path)) {
        out.error = error.reason;
        return out;
    }
    const int rate = input.sampleRate();
    const Limits limits = limitsOf(settings, rate);
    // Probing pays when its windows lie well apart and seeks land where the time says.
    if (!input.canStartAnywhere() || limits.minPause < rate / 2) {
        PeaksOutcome peaks = buildPeaks(path, cancel);
        if (peaks.status == PeaksOutcome::Status::Cancelled || cancel.load()) {
            out.status = PauseSearch::Status::Cancelled;
            return out;
        }
        if (peaks.status == PeaksOutcome::Status::Failed) {
            out.error = peaks.error;
            return out;
        }
        return findPausesFromPeaks(input, peaks.peaks, settings, cancel);
    }
    out.sampleRate = rate;
    out.totalSamples = input.estimatedSamples();
    SampleScan scan(input, limits.level, cancel);
    const std::vector<Region> regions = regionsFromProbes(scan, rate, limits.minPause, out.totalSamples, cancel);
    return finish(std::move(out), scan, regions, limits, cancel);
}
