// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/StretchMeter.h"

#include <algorithm>

#include "engine/loudness/InterleavedFloats.h"

namespace {

// The peaks are TruePeakMeter's: libebur128's interpolator took most of a measure's time.
constexpr int kGatingMode = EBUR128_MODE_I;
// Each state is asked only for its own kind of block, because the two start at different samples
// of the stream.
constexpr int kRangeMode = EBUR128_MODE_LRA;

StepError outOfMemory() { return {AVERROR(ENOMEM), "out of memory measuring the loudness"}; }

} // namespace

// peaks_ is built from channels_, which is counted from channelTypes_ once that holds the moved
// vector, so the members must stay declared in that order. The libebur128 states come with
// start(), which has to succeed before add().
StretchMeter::StretchMeter(const StretchBounds& bounds, int sampleRate, std::vector<int> channelTypes,
                           int64_t sliceSamples)
    : bounds_(bounds), sampleRate_(sampleRate), channelTypes_(std::move(channelTypes)),
      channels_(int(channelTypes_.size())), levels_(sliceSamples), peaks_(channels_, sampleRate) {}

StepError StretchMeter::start() {
    // Checked before the casts below, which would turn a negative value into a huge unsigned one.
    if (channels_ <= 0 || sampleRate_ <= 0)
        return {AVERROR_INVALIDDATA, "the audio stream has no sample rate or channels"};
    gating_.reset(ebur128_init(unsigned(channels_), unsigned(sampleRate_), kGatingMode));
    range_.reset(ebur128_init(unsigned(channels_), unsigned(sampleRate_), kRangeMode));
    if (!gating_ || !range_)
        return {AVERROR(EINVAL), "the loudness meter does not take this stream's rate or channels"};
    // libebur128 weighs or ignores a channel by its type, so both states need the same types, set
    // before their first samples.
    for (int c = 0; c < channels_; ++c) {
        const int type = channelTypes_[size_t(c)];
        if (ebur128_set_channel(gating_.get(), unsigned(c), type) != EBUR128_SUCCESS ||
            ebur128_set_channel(range_.get(), unsigned(c), type) != EBUR128_SUCCESS)
            return {AVERROR(EINVAL), "the loudness meter does not take this stream's channels"};
    }
    return {};
}

StepError StretchMeter::feed(ebur128_state* state, const float* samples, int64_t frames) {
    // An empty range is a success, so add() can pass lengths of zero.
    if (frames > 0 && ebur128_add_frames_float(state, samples, size_t(frames)) != EBUR128_SUCCESS)
        return outOfMemory();
    return {};
}

StepError StretchMeter::feedCounted(const float* samples, int64_t frames) {
    if (frames <= 0)
        return {};
    if (StepError error = feed(gating_.get(), samples, frames))
        return error;
    peaks_.add(samples, frames);
    levels_.add(samples, frames, channels_);
    counted_ += frames;
    return {};
}

StepError StretchMeter::add(const AVFrame* frame, int64_t at, bool& more) {
    const int64_t end = at + frame->nb_samples;
    // Set before the early returns, so that a frame that is left out can still end the stretch.
    more = end < bounds_.to;
    // A frame whose layout or rate changed midstream (a damaged stream) is left out, as the
    // peaks leave it out.
    if (frame->ch_layout.nb_channels != channels_ || frame->sample_rate != sampleRate_)
        return {};
    // Cutting here relies on rangeFrom <= gateFrom <= from: samples before rangeFrom reach neither
    // state.
    const int64_t first = std::max(at, bounds_.rangeFrom);
    const int64_t last = std::min(end, bounds_.to);
    if (first >= last)
        return {};
    interleaveAsFloats(frame, int(first - at), int(last - first), samples_);
    if (samples_.empty())
        return {};
    auto at_ = [&](int64_t sample) { return samples_.data() + (sample - first) * channels_; };
    if (StepError error = feed(range_.get(), samples_.data(), last - first))
        return error;
    // With gateFrom 465600 and from 480000, a 1152-sample frame at 465000 gives settleFrom 465600
    // and ownFrom 466152: 552 samples settle and none count. A frame at 479500 settles 500 and
    // counts 652.
    const int64_t settleFrom = std::clamp(bounds_.gateFrom, first, last);
    const int64_t ownFrom = std::clamp(bounds_.from, first, last);
    if (StepError error = feed(gating_.get(), at_(settleFrom), ownFrom - settleFrom))
        return error;
    peaks_.settle(at_(settleFrom), ownFrom - settleFrom);
    return feedCounted(at_(ownFrom), last - ownFrom);
}

StepError StretchMeter::finish(LoudnessHistory& history) {
    // The states are handed over here, so no add() may follow unless start() makes new ones.
    if (!history.keep(std::move(gating_), std::move(range_)))
        return outOfMemory();
    history.addPeaks(peaks_.truePeak(), peaks_.samplePeak());
    return {};
}
