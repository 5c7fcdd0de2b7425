// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LimitedLoudness.h"

#include <cmath>
#include <vector>

#include "engine/loudness/Ebur128Ptr.h"
#include "engine/loudness/InterleavedFloats.h"
#include "engine/loudness/LoudnessChannels.h"
#include "engine/loudness/LoudnessFigures.h"
#include "engine/loudness/TruePeakLimiter.h"
#include "engine/peaks/PeaksInput.h"

namespace {

// Feeds the limiter's planar output to the meter and the plain level's sums.
class LimitedSink {
public:
    LimitedSink(ebur128_state* state, int channels) : state_(state), channels_(channels) {}

    // Turns one batch of planar samples into the interleaved order libebur128 reads and sums the
    // squares on the way, so both figures come from the same samples. The channels are emptied
    // before returning, so that no sample handed over once can be measured again by the next call.
    StepError take(std::vector<std::vector<float>>& planar) {
        // Channel 0 sets the length for the batch: every other channel must hold at least as many
        // samples, since the loop below indexes them unchecked.
        const size_t frames = planar.empty() ? 0 : planar[0].size();
        interleaved_.resize(frames * size_t(channels_));
        for (size_t i = 0; i < frames; ++i)
            for (int ch = 0; ch < channels_; ++ch) {
                const float value = planar[size_t(ch)][i];
                interleaved_[i * size_t(channels_) + size_t(ch)] = value;
                // Widened to double before multiplying, as a float product would be rounded before
                // it joined the sum.
                squares_ += double(value) * value;
            }
        // Counts samples of every channel, to match squares_: 1024 frames of stereo add 2048.
        values_ += int64_t(frames) * channels_;
        for (std::vector<float>& channel : planar)
            channel.clear();
        // A batch without frames is a success that leaves the meter alone.
        if (frames > 0 && ebur128_add_frames_float(state_, interleaved_.data(), frames) != EBUR128_SUCCESS)
            return {AVERROR(ENOMEM), "out of memory measuring the loudness"};
        return {};
    }
    // The root turns the mean square into an amplitude, which is what amplitudeDb takes: a mean
    // square of 0.01 gives 0.1, so -20 dB. With no samples the division would be 0/0, hence the
    // -inf.
    double rmsDb() const { return values_ > 0 ? amplitudeDb(std::sqrt(squares_ / double(values_))) : -INFINITY; }

private:
    // Borrowed: the state has to outlive the sink.
    ebur128_state* state_;
    int channels_;
    std::vector<float> interleaved_;
    double squares_ = 0;
    int64_t values_ = 0;
};

} // namespace

// Decodes, limits and measures frame by frame, so the file is not held in memory as a whole.
// levels is written only on success, and secondsRead is added to without being reset.
StepError measureLimited(const std::string& path, double gainDb, double ceilingDb, const std::atomic<bool>& cancel,
                         std::atomic<double>& secondsRead, LimitedLevels& levels) {
    PeaksInput input;
    if (StepError error = input.open(path))
        return error;
    const int channels = input.channels();
    const int rate = input.sampleRate();
    // With false a mono file counts as one speaker, not as a stereo pair.
    const std::vector<int> types = loudnessChannelTypes(input.channelLayout(), false);
    Ebur128Ptr state(ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_I));
    if (!state)
        return {AVERROR(ENOMEM), "out of memory measuring the loudness"};
    // The types must be set before the first frames go in, because the weights apply as the blocks
    // are formed.
    for (int ch = 0; ch < channels && ch < int(types.size()); ++ch)
        ebur128_set_channel(state.get(), unsigned(ch), types[size_t(ch)]);
    TruePeakLimiter limiter(channels, rate, gainDb, ceilingDb);
    LimitedSink sink(state.get(), channels);
    std::vector<float> interleaved;
    std::vector<std::vector<float>> planar(static_cast<size_t>(channels)), limited;
    std::vector<const float*> planes(static_cast<size_t>(channels));
    while (input.nextFrame(cancel)) {
        const AVFrame* frame = input.frame();
        interleaveAsFloats(frame, 0, frame->nb_samples, interleaved);
        for (int ch = 0; ch < channels; ++ch) {
            planar[size_t(ch)].resize(size_t(frame->nb_samples));
            for (int i = 0; i < frame->nb_samples; ++i)
                planar[size_t(ch)][size_t(i)] = interleaved[size_t(i) * size_t(channels) + size_t(ch)];
            // Taken again for each frame, after the resize: growing the channel may move its
            // buffer and leave an earlier pointer dangling.
            planes[size_t(ch)] = planar[size_t(ch)].data();
        }
        limiter.process(planes.data(), frame->nb_samples, limited);
        if (StepError error = sink.take(limited))
            return error;
        // 1152 frames at 48000 Hz add 0.024 s. Relaxed order is enough for a count that guards no
        // other data.
        secondsRead.fetch_add(double(frame->nb_samples) / std::max(rate, 1), std::memory_order_relaxed);
    }
    // The loop ends alike at the stream's end, on cancelling and on a read failure, so both are
    // ruled out before a figure is stated.
    if (cancel)
        return {AVERROR_EXIT, "the measure was cancelled"};
    if (input.failure())
        return input.failure();
    // What the limiter hands out at the end belongs to the file too and must reach the sink before
    // either level is read.
    limiter.flush(limited);
    if (StepError error = sink.take(limited))
        return error;
    double lufs = 0;
    if (ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS)
        return {AVERROR(ENOMEM), "out of memory measuring the loudness"};
    levels = {lufs, sink.rmsDb()};
    return {};
}
