// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/InputAudio.h"

#include <cmath>
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}
#include "engine/ConversionContext.h"
#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/loudness/TruePeakLimiter.h"

namespace {

// Decoders that only know the channel count are taken to use the usual layout for it.
int layoutOf(const AVFrame* frame, AVChannelLayout* layout) {
    // On success the caller owns the layout and must uninit it or pass it on, since copying a
    // layout with a custom channel order allocates memory.
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        return av_channel_layout_copy(layout, &frame->ch_layout);
    av_channel_layout_default(layout, frame->ch_layout.nb_channels);
    return 0;
}

} // namespace

InputAudio::InputAudio(ConversionContext* ctx, AVCodecContext* decoder, AudioEncoder& encoder)
    : ctx_(ctx), decoder_(decoder), encoder_(encoder) {}

// The context holds bare pointers to a frame and a resampler owned here, so they are cleared
// before the members release what they point to.
InputAudio::~InputAudio() {
    ctx_->decodedFrame = nullptr;
    ctx_->resampler = nullptr;
    av_channel_layout_uninit(&resamplerInLayout_);
}

StepError InputAudio::setUp() {
    decodedFrame_ = ff::makeFrame();
    if (!decodedFrame_)
        return {AVERROR(ENOMEM), "out of memory"};
    ctx_->decodedFrame = decodedFrame_.get();
    return {};
}

// The read position seeds the clock for frames without time stamps. The count of samples written
// is not reset, so the limit covers the object's whole life.
void InputAudio::setWindow(double startSeconds, int64_t sampleLimit, double readFrom) {
    windowStart_ = startSeconds;
    sampleLimit_ = sampleLimit;
    nextFrameTime_ = readFrom;
}

// Takes channel count, rate and format from the encoder, so the encoder must be configured first.
// The format check is what lets deliver() treat each plane as floats.
StepError InputAudio::setLevel(double gainDb, double ceilingDb) {
    const AVCodecContext* enc = encoder_.context();
    if (enc->sample_fmt != AV_SAMPLE_FMT_FLTP)
        return {AVERROR(EINVAL), "the loudness can only be evened on planar float samples"};
    limiter_ = std::make_unique<TruePeakLimiter>(enc->ch_layout.nb_channels, enc->sample_rate, gainDb, ceilingDb);
    return {};
}

double InputAudio::deepestLimitingDb() const { return limiter_ ? limiter_->deepestReductionDb() : 0; }

StepError InputAudio::flush() {
    if (limitReached())
        return {};
    // The order matters: the decoder's last frames still pass through the resampler, the
    // resampler's tail still passes through the limiter, and the limiter is emptied last.
    if (StepError error = decodePacket(nullptr))
        return error;
    if (StepError error = flushResampler())
        return error;
    if (!limiter_)
        return {};
    limiter_->flush(limited_);
    return writeLimited();
}

// A packet (null drains the decoder) through the cut window to the encoder.
StepError InputAudio::decodePacket(const AVPacket* packet) {
    // The leading :: picks the free function; without it the call would name this member. Each
    // decoded frame goes to pushFrame(), whose error ends the loop.
    return ::decodePacket(decoder_, packet, decodedFrame_.get(), [this](const AVFrame* frame) {
        return StepResult(pushFrame(frame));
    }).error;
}

// How many samples at the head of the frame lie before the cut start.
int InputAudio::samplesBeforeWindow(const AVFrame* frame) {
    double t = nextFrameTime_;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        t = frame->best_effort_timestamp * av_q2d(decoder_->pkt_timebase);
    // Moved on for each frame measured here, even one that is then dropped whole, so that a
    // following frame without a time stamp is placed right behind it.
    nextFrameTime_ = t + double(frame->nb_samples) / frame->sample_rate;
    if (windowStart_ <= 0 || t >= windowStart_)
        return 0;
    // With the window at 10.0 s, a frame at 9.99 s and 44100 Hz, 441 samples are skipped. The cap
    // at the frame's length marks a frame wholly before the window, which pushFrame() drops.
    return static_cast<int>(std::min<double>(frame->nb_samples, std::llround((windowStart_ - t) * frame->sample_rate)));
}

StepError InputAudio::pushFrame(const AVFrame* frame) {
    // The rate is checked before samplesBeforeWindow() divides by it.
    if (limitReached() || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return {};
    const int skip = samplesBeforeWindow(frame);
    if (skip >= frame->nb_samples)
        return {};
    // Point past the skipped samples in every plane (packed formats have one plane).
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const int planes = av_sample_fmt_is_planar(format) ? channels : 1;
    // Bytes from one sample to the next within a plane: packed 16-bit stereo steps by 4, planar
    // 16-bit by 2 in each of its planes. Skipping 441 packed samples thus moves 1764 bytes.
    const int step = av_get_bytes_per_sample(format) * (av_sample_fmt_is_planar(format) ? 1 : channels);
    std::vector<const uint8_t*> in(planes);
    for (int p = 0; p < planes; ++p)
        in[p] = frame->extended_data[p] + size_t(skip) * step;
    // Must come before the test of resampler_, because it can create, replace or drop the
    // resampler for this very frame.
    if (StepError error = matchResampler(frame))
        return error;
    if (!resampler_)
        return deliver(const_cast<uint8_t* const*>(in.data()), frame->nb_samples - skip);
    return convert(in.data(), frame->nb_samples - skip);
}

// Sets up (or replaces) the resampler when the frame's rate, layout or format differ from
// the encoder's; none is used when they agree.
StepError InputAudio::matchResampler(const AVFrame* frame) {
    AVChannelLayout layout{};
    if (int ret = layoutOf(frame, &layout); ret < 0)
        return stepFailure(ret, "cannot read the channel layout");
    AVCodecContext* enc = encoder_.context();
    const bool sameAsResampler = resampler_ && frame->sample_rate == resamplerInRate_ &&
                                 frame->format == resamplerInFormat_ &&
                                 av_channel_layout_compare(&layout, &resamplerInLayout_) == 0;
    const bool sameAsEncoder = frame->sample_rate == enc->sample_rate && frame->format == enc->sample_fmt &&
                               av_channel_layout_compare(&layout, &enc->ch_layout) == 0;
    // A frame that already matches the encoder still goes on from here while a resampler exists,
    // so that the resampler's delayed samples are written before it is dropped.
    if (sameAsResampler || (sameAsEncoder && !resampler_)) {
        av_channel_layout_uninit(&layout);
        return {};
    }
    StepError error = flushResampler(); // the old settings' delayed samples come first
    resampler_.reset();
    ctx_->resampler = nullptr;
    av_channel_layout_uninit(&resamplerInLayout_);
    resamplerInLayout_ = layout; // takes ownership
    resamplerInRate_ = frame->sample_rate;
    resamplerInFormat_ = frame->format;
    if (error || sameAsEncoder)
        return error;
    SwrContext* raw = nullptr;
    int ret = swr_alloc_set_opts2(&raw, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &resamplerInLayout_,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    // Ownership is taken before swr_init(), so a resampler that fails to start is freed by the
    // reset below and convert() cannot meet it.
    resampler_.reset(raw);
    if (ret >= 0)
        ret = swr_init(resampler_.get());
    if (ret < 0) {
        resampler_.reset();
        return stepFailure(ret, "cannot set up the resampler");
    }
    ctx_->resampler = resampler_.get();
    return {};
}

StepError InputAudio::convert(const uint8_t** in, int samples) {
    // An upper bound that includes samples the resampler still holds. The frame is allocated to
    // this size, and only the number really produced is delivered. Null input with 0 samples
    // drains the resampler.
    const int capacity = swr_get_out_samples(resampler_.get(), samples);
    if (capacity < 0)
        return stepFailure(capacity, "cannot convert the audio");
    if (capacity == 0)
        return {};
    ff::FramePtr out = ff::makeFrame();
    if (!out)
        return {AVERROR(ENOMEM), "out of memory"};
    if (int ret = encoder_.prepareFrame(out.get(), capacity); ret < 0)
        return stepFailure(ret, "cannot allocate resampled audio");
    const int produced = swr_convert(resampler_.get(), out->extended_data, capacity, in, samples);
    if (produced < 0)
        return stepFailure(produced, "cannot convert the audio");
    return deliver(out->extended_data, produced);
}

StepError InputAudio::flushResampler() {
    if (!resampler_)
        return {};
    // The estimate can stay above zero when nothing more comes out, so a round that adds nothing
    // to written_ ends the loop.
    while (swr_get_out_samples(resampler_.get(), 0) > 0 && !limitReached()) {
        const int64_t before = written_;
        if (StepError error = convert(nullptr, 0))
            return error;
        if (written_ == before)
            break;
    }
    return {};
}

StepError InputAudio::deliver(uint8_t* const* data, int samples) {
    // Trims the block to what the limit leaves: with a limit of 1000 and 900 written, a block of
    // 1024 is cut to 100. A negative limit means no trimming.
    if (sampleLimit_ >= 0)
        samples = static_cast<int>(std::min<int64_t>(samples, sampleLimit_ - written_));
    if (samples <= 0)
        return {};
    // Counted before the limiter, so the limit applies to samples going in, whatever the limiter
    // still holds back.
    written_ += samples;
    if (!limiter_)
        return encoder_.write(data, samples);
    const int channels = encoder_.context()->ch_layout.nb_channels;
    std::vector<const float*> planes(static_cast<size_t>(channels));
    for (int ch = 0; ch < channels; ++ch)
        planes[ch] = reinterpret_cast<const float*>(data[ch]);
    limiter_->process(planes.data(), samples, limited_);
    return writeLimited();
}

// Hands on what the limiter let out, and empties its output for the next block.
StepError InputAudio::writeLimited() {
    if (limited_.empty() || limited_[0].empty())
        return {};
    // The first channel's length stands for all channels, which must therefore be equally long.
    const int samples = int(limited_[0].size());
    std::vector<uint8_t*> planes(limited_.size());
    for (size_t ch = 0; ch < limited_.size(); ++ch)
        planes[ch] = reinterpret_cast<uint8_t*>(limited_[ch].data());
    StepError error = encoder_.write(planes.data(), samples);
    // Cleared even when the write failed, so the same samples are not handed on twice.
    for (std::vector<float>& channel : limited_)
        channel.clear();
    return error;
}
