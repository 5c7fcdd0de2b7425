// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ffmpeg/DecodeLoop.h"

namespace {

constexpr int kOutOfMemory = AVERROR(ENOMEM);

StepError outOfMemory() { return stepFailure(kOutOfMemory, "cannot decode"); }

// A read error that is the end of the file, or a damaged tail the file ends in.
bool endsInput(AVFormatContext* format, int ret) {
    return ret == AVERROR_EOF || (format->pb && avio_feof(format->pb));
}

} // namespace

StepResult decodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, const FrameSink& sink) {
    int ret = avcodec_send_packet(decoder, packet);
    if (ret == kOutOfMemory)
        return outOfMemory();
    if (ret < 0 && ret != AVERROR_EOF)
        return {}; // a refused packet is skipped
    while ((ret = avcodec_receive_frame(decoder, frame)) >= 0) {
        StepResult result = sink(frame);
        av_frame_unref(frame);
        if (result.done)
            return result;
    }
    return ret == kOutOfMemory ? StepResult(outOfMemory()) : StepResult();
}

FrameReader::FrameReader(AVFormatContext* format, int stream, AVCodecContext* decoder)
    : format_(format), stream_(stream), decoder_(decoder), window_(playedWindow(format, format->streams[stream])) {}

FrameReader::Result FrameReader::next(AVFrame* frame, const std::atomic<bool>* cancel) {
    for (;;) {
        const int ret = avcodec_receive_frame(decoder_, frame);
        if (ret >= 0) {
            if (trimToWindow(frame, window_, format_->streams[stream_]->time_base))
                return {Status::Frame, {}};
            av_frame_unref(frame);
            continue;
        }
        if (ret == kOutOfMemory)
            return {Status::Failed, outOfMemory()};
        // Any other refusal is one damaged frame: the next packet may decode again.
        if (ret == AVERROR_EOF || drained_ || (cancel && cancel->load(std::memory_order_relaxed)))
            return {Status::End, {}};
        if (Result fed = feed(); fed.status == Status::Failed)
            return fed;
    }
}

// Sends the stream's next packet, or the flush packet at the end of the input.
FrameReader::Result FrameReader::feed() {
    if (!packet_)
        return {Status::Failed, outOfMemory()};
    for (;;) {
        int ret = av_read_frame(format_, packet_.get());
        if (ret < 0) {
            if (!endsInput(format_, ret))
                return {Status::Failed, stepFailure(ret, "cannot read the file")};
            avcodec_send_packet(decoder_, nullptr);
            drained_ = true;
            return {};
        }
        const bool ours = packet_->stream_index == stream_;
        if (ours)
            ret = avcodec_send_packet(decoder_, packet_.get());
        av_packet_unref(packet_.get());
        if (ret == kOutOfMemory)
            return {Status::Failed, outOfMemory()};
        if (ours)
            return {}; // a refused packet is skipped
    }
}

void FrameReader::restart() {
    avcodec_flush_buffers(decoder_);
    drained_ = false;
}
