// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LoudnessMeter.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/loudness/LoudnessChannels.h"
#include "engine/peaks/PeaksInput.h"

namespace {

// A stretch costs a seek and about 2.5 s of decoding before its own samples (the settling of
// the decoder and of the loudness blocks): below a minute a stretch, that is not worth a core.
constexpr int64_t kMinAutoStretchSeconds = 60;
// The short-term blocks of the loudness range are 3 s long: a stretch holds at least one.
constexpr int64_t kMinStretchSeconds = 3;

StepError cancelledError() { return {AVERROR_EXIT, "the measure was cancelled"}; }

} // namespace

LoudnessMeter::LoudnessMeter(std::string path, LoudnessOptions options)
    : path_(std::move(path)), options_(options) {}

StepError LoudnessMeter::measure() {
    PeaksInput input;
    if (StepError error = input.open(path_))
        return error;
    sampleRate_ = input.sampleRate();
    secondsRead_ = 0;
    formatName_ = input.format()->iformat ? input.format()->iformat->name : "";
    codec_ = input.codec();
    channelTypes_ = loudnessChannelTypes(input.channelLayout(), options_.dualMono);
    // libebur128's 100 ms, rounded as it rounds them: the grid its blocks lie on.
    sliceSamples_ = std::max<int64_t>(1, (int64_t(sampleRate_) + 5) / 10);
    planStretches(input);

    const size_t count = plan_.size();
    stretchHistories_ = std::vector<LoudnessHistory>(count);
    std::vector<SampleLevels> levels(count, SampleLevels(sliceSamples_));
    std::vector<StepError> errors(count);
    std::vector<std::thread> workers;
    size_t runHere = count; // stretches no thread could be started for run on this one
    for (size_t k = 1; k < count && runHere == count; ++k) {
        try {
            workers.emplace_back([this, k, &levels, &errors] { errors[k] = measureStretchAlone(k, levels[k]); });
        } catch (const std::system_error&) {
            runHere = k;
        }
    }
    errors[0] = measureStretch(input, 0, true, levels[0]);
    for (size_t k = runHere; k < count; ++k)
        errors[k] = measureStretchAlone(k, levels[k]);
    for (std::thread& worker : workers)
        worker.join();

    for (const StepError& error : errors)
        if (error)
            return error;
    history_ = LoudnessHistory();
    levels_ = SampleLevels(sliceSamples_);
    for (size_t k = 0; k < count; ++k) {
        history_.append(std::move(stretchHistories_[k]));
        levels_.append(levels[k]);
    }
    stretchHistories_.clear();
    return {};
}

// Stretches start on whole seconds of the loudness grid, where both kinds of block begin.
void LoudnessMeter::planStretches(PeaksInput& input) {
    plan_.assign(1, StretchBounds{});
    const int64_t second = sliceSamples_ * 10;
    const int64_t total = input.estimatedSamples();
    int count = options_.stretches;
    if (count <= 0) {
        const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
        count = int(std::clamp<int64_t>(total / (kMinAutoStretchSeconds * second), 1, threads));
    }
    if (count <= 1 || total <= 0)
        return;
    // An MP3 file is sought by its frame index, where every seek lands on the sample; another
    // file only where its seeks land on frames that carry their time.
    if ((mp3Frames_ = input.indexMp3Frames()) && !input.seekByFrames(mp3Frames_))
        mp3Frames_ = nullptr;
    if (!mp3Frames_ && !input.canStartAnywhere())
        return;
    const int64_t seconds = std::max<int64_t>((total + second - 1) / second, 1);
    const int64_t length = std::max<int64_t>((seconds + count - 1) / count, kMinStretchSeconds) * second;
    plan_.clear();
    for (int64_t from = 0; from == 0 || from < total; from += length) {
        StretchBounds bounds;
        bounds.from = from;
        bounds.gateFrom = std::max<int64_t>(from - 3 * sliceSamples_, 0);
        bounds.rangeFrom = std::max<int64_t>(from - 2 * second, 0);
        bounds.to = from + length;
        plan_.push_back(bounds);
    }
    // The container's length is an estimate: the last stretch reads to the stream's end.
    plan_.back().to = StretchBounds{}.to;
}

StepError LoudnessMeter::measureStretchAlone(size_t index, SampleLevels& levels) {
    PeaksInput input;
    if (StepError error = input.open(path_))
        return error;
    if (mp3Frames_ && !input.seekByFrames(mp3Frames_))
        return {AVERROR_INVALIDDATA, "the file changed while it was measured"};
    return measureStretch(input, index, false, levels);
}

// Frames are placed one after the other from the first one's place: the samples a player plays,
// whatever gaps the time stamps of a damaged stream show.
StepError LoudnessMeter::measureStretch(PeaksInput& input, size_t index, bool fromStart, SampleLevels& levels) {
    const StretchBounds& bounds = plan_[index];
    StretchMeter meter(bounds, sampleRate_, channelTypes_, sliceSamples_);
    if (StepError error = meter.start())
        return error;
    bool more = false;
    if (fromStart)
        more = input.nextFrame(cancelled_);
    else if (StepError error = input.settleBefore(bounds.rangeFrom, cancelled_, more))
        return error;
    for (int64_t at = fromStart ? 0 : input.frameStart(); more;) {
        bool wanted = true;
        if (StepError error = meter.add(input.frame(), at, wanted))
            return error;
        at += input.frame()->nb_samples;
        secondsRead_.fetch_add(double(input.frame()->nb_samples) / std::max(sampleRate_, 1), std::memory_order_relaxed);
        more = wanted && input.nextFrame(cancelled_);
    }
    if (cancelled_)
        return cancelledError();
    if (input.failure())
        return input.failure();
    if (StepError error = meter.finish(stretchHistories_[index]))
        return error;
    levels = meter.levels();
    return {};
}
