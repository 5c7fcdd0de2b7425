// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PeaksInput.h"

#include <cstdlib>
extern "C" {
#include <libavutil/mathematics.h>
}

StepError PeaksInput::open(const std::string& path) {
    if (!packet_ || !frame_)
        return {AVERROR(ENOMEM), "out of memory"};
    if (StepError error = openInputFile(input_, path))
        return error;
    AVFormatContext* format = input_.inputFormat.get();
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0)
        return stepFailure(index, "no audio stream that can be decoded");
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    stream_ = format->streams[index];
    if (StepError error = fillDecoder(decoderOwner_, stream_, codec))
        return error;
    decoder_ = decoderOwner_.get();
    decoder_->thread_count = 1; // the workers are the parallelism; decoder threads would only compete
    if (int ret = avcodec_open2(decoder_, codec, nullptr); ret < 0)
        return stepFailure(ret, "cannot open the audio decoder");
    if (decoder_->sample_rate <= 0 || decoder_->ch_layout.nb_channels <= 0)
        return {AVERROR_INVALIDDATA, "the audio stream has no sample rate or channels"};
    return {};
}

int64_t PeaksInput::estimatedSamples() const {
    const AVFormatContext* format = input_.inputFormat.get();
    if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
        return av_rescale_q(stream_->duration, stream_->time_base, {1, sampleRate()});
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return av_rescale(format->duration, sampleRate(), AV_TIME_BASE);
    return -1;
}

int64_t PeaksInput::fileBytes() const {
    AVIOContext* pb = input_.inputFormat->pb;
    const int64_t size = pb ? avio_size(pb) : -1;
    return size >= 0 ? size : -1;
}

bool PeaksInput::canStartAnywhere() const {
    const AVFormatContext* format = input_.inputFormat.get();
    return format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL) &&
           !(format->iformat->flags & AVFMT_NOTIMESTAMPS) && estimatedSamples() > 0;
}

void PeaksInput::allowFastSeek() { input_.inputFormat->flags |= AVFMT_FLAG_FAST_SEEK; }

StepError PeaksInput::seekBefore(int64_t sampleIndex) {
    const int64_t origin = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    int64_t target = origin;
    if (sampleIndex > 0)
        target += av_rescale_q(sampleIndex, {1, sampleRate()}, stream_->time_base);
    int ret = av_seek_frame(input_.inputFormat.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0)
        return stepFailure(ret, "cannot seek in the file");
    avcodec_flush_buffers(decoder_);
    flushed_ = false;
    nextStart_ = -1;
    return {};
}

bool PeaksInput::nextFrame(const std::atomic<bool>& cancel) {
    AVFrame* frame = frame_.get();
    for (;;) {
        int ret = avcodec_receive_frame(decoder_, frame);
        if (ret >= 0) {
            if (frame->nb_samples <= 0)
                continue;
            placeFrame();
            return true;
        }
        // Any other error is one broken frame: the next packet may decode again.
        if (ret == AVERROR_EOF || flushed_ || cancel.load(std::memory_order_relaxed))
            return false;
        ret = av_read_frame(input_.inputFormat.get(), packet_.get());
        if (ret < 0) {
            // The end, or a read error: either way the decoder gives what it holds.
            avcodec_send_packet(decoder_, nullptr);
            flushed_ = true;
            continue;
        }
        if (packet_->stream_index == stream_->index)
            avcodec_send_packet(decoder_, packet_.get()); // a packet the decoder refuses is skipped
        av_packet_unref(packet_.get());
    }
}

void PeaksInput::placeFrame() {
    const AVFrame* frame = frame_.get();
    const int64_t ts = frame->best_effort_timestamp;
    frameHasTime_ = ts != AV_NOPTS_VALUE;
    int64_t start = nextStart_;
    if (frameHasTime_) {
        const int64_t origin = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
        const int64_t fromTime = av_rescale_q_rnd(ts - origin, stream_->time_base, {1, sampleRate()},
                                                  AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Time stamps rounded to a coarse time base wobble around the true start; a gap or a jump
        // larger than that rounding is real and followed.
        const int64_t rounding = av_rescale_q(1, stream_->time_base, {1, sampleRate()}) + 1;
        if (start < 0 || std::llabs(fromTime - start) > rounding)
            start = fromTime;
    }
    frameStart_ = start < 0 ? 0 : start;
    nextStart_ = frameStart_ + frame->nb_samples;
}
