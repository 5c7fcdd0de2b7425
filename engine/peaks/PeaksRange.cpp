// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/PeaksRange.h"

#include <algorithm>
#include <vector>

#include "engine/peaks/SampleFold.h"

namespace {
// Further back than this, a seek has missed: a decode from there would take long.
constexpr int64_t kFarSeconds = 60;
} // namespace

// Reading from the very start goes through a fresh opening, not a seek: a seek to the start
// lands after the packets a container primes the decoder with (an MP4's edit list) and loses them.
StepError RangeDecoder::openAtStart() {
    input_ = std::make_unique<PeaksInput>();
    if (StepError error = input_->open(path_)) {
        input_.reset();
        return error;
    }
    if (!indexed_) {
        frames_ = input_->indexMp3Frames();
        indexed_ = true;
    }
    if (frames_ && !input_->seekByFrames(frames_))
        frames_.reset(); // the file is no longer the one indexed
    return {};
}

StepError RangeDecoder::prepare() {
    if (input_)
        return {};
    return openAtStart();
}

// The decoder settles on some frames before the stretch (bit reservoir, overlap), as the input
// does it. A file that cannot start anywhere is read from a fresh opening. A seek that lands far
// before the stretch (a demuxer that seeks by reading may fall back to the start when asked to go
// back) is tried once more on a fresh opening, where reading on costs less than decoding all the
// way.
StepError RangeDecoder::settleBefore(int64_t first, const std::atomic<bool>& cancel, bool& more) {
    if (StepError error = prepare())
        return error;
    if (!input_->seeksExactly() && !input_->canStartAnywhere()) {
        if (StepError error = openAtStart())
            return error;
        more = input_->nextFrame(cancel);
        return {};
    }
    if (StepError error = input_->settleBefore(first, cancel, more))
        return error;
    const int64_t farBefore = first - int64_t(input_->sampleRate()) * kFarSeconds;
    if (input_->seeksExactly() || !more || input_->frameStart() >= farBefore)
        return {};
    if (StepError error = openAtStart())
        return error;
    return input_->settleBefore(first, cancel, more);
}

StepError RangeDecoder::decode(int64_t first, int64_t count, int samplesPerBucket, const std::atomic<bool>& cancel,
                               RangePeaks& out) {
    out = {};
    bool more = false;
    if (StepError error = settleBefore(std::max<int64_t>(first, 0), cancel, more)) {
        input_.reset(); // opened afresh next time
        return error;
    }
    PeaksInput& input = *input_;
    const int channels = input.channels();
    const int64_t spb = std::max(1, samplesPerBucket);
    first = std::max<int64_t>(first, 0);
    const int64_t buckets = count > 0 ? (count + spb - 1) / spb : 0;
    if (buckets == 0)
        return {};
    const int64_t end = first + buckets * spb;
    const int stride = 2 * channels;
    std::vector<int16_t> values(size_t(buckets * stride));
    for (size_t i = 0; i < values.size(); i += 2) {
        values[i] = INT16_MAX;
        values[i + 1] = INT16_MIN;
    }
    int64_t reached = first; // past the last sample delivered
    for (; more; more = input.nextFrame(cancel)) {
        const AVFrame* frame = input.frame();
        const int64_t start = input.frameStart();
        if (start >= end)
            break;
        if (frame->ch_layout.nb_channels != channels)
            continue;
        int64_t from = std::max(start, first);
        const int64_t to = std::min(start + frame->nb_samples, end);
        while (from < to) {
            const int64_t bucket = (from - first) / spb;
            const int64_t bucketEnd = std::min(to, first + (bucket + 1) * spb);
            foldSamples(frame, int(from - start), int(bucketEnd - from), values.data() + bucket * stride);
            from = bucketEnd;
        }
        reached = std::max(reached, to);
    }
    const int rate = input.sampleRate();
    // Sought again after the stream's end, a demuxer may place frames past it (Ogg Vorbis does):
    // the next stretch reads a fresh opening.
    if (!more && !input.seeksExactly())
        input_.reset();
    if (cancel.load())
        return {};
    const int64_t kept = (reached - first + spb - 1) / spb;
    values.resize(size_t(kept * stride));
    for (size_t i = 0; i < values.size(); i += 2)
        if (values[i] > values[i + 1])
            values[i] = values[i + 1] = 0; // no sample reached it
    out.firstSample = first;
    out.peaks.format = {rate, channels, int(spb)};
    out.peaks.values = std::move(values);
    return {};
}
