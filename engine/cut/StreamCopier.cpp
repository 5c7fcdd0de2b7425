// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/StreamCopier.h"

#include <cmath>

#include "engine/ffmpeg/OpenInput.h"
#include "engine/ffmpeg/StreamStart.h"

namespace {

bool isCopiedStream(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !isSkippedStream(stream->codecpar);
}

// HE-AAC plays at twice the rate its track counts in (the SBR core's). A copy keeps the track's
// count, as MP4's muxer takes it from the sample rate: FFmpeg then reads the copy's priming as
// it reads the source's, and the copy plays as the source does.
void keepCoreRate(const AVStream* in, AVCodecParameters* out) {
    if (out->codec_id == AV_CODEC_ID_AAC && in->time_base.num == 1 && int64_t(in->time_base.den) * 2 == out->sample_rate)
        out->sample_rate = in->time_base.den;
}

} // namespace

CopySpan CopySpan::ofMarks(const AVStream* stream, MarkTime start, MarkTime end, int64_t length, int lead, int tail) {
    CopySpan span;
    span.lead = lead;
    span.tail = tail;
    const int rate = stream ? stream->codecpar->sample_rate : 0;
    if (rate <= 0)
        return span;
    const AVRational sampleBase{1, rate};
    const int64_t origin = streamStart(stream);
    span.timeBase = stream->time_base;
    if (const int64_t first = start.sampleAt(rate, length); first > 0)
        span.from = origin + av_rescale_q(first, sampleBase, stream->time_base);
    if (!end.isEnd())
        span.to = origin + av_rescale_q(end.sampleAt(rate, length), sampleBase, stream->time_base);
    return span;
}

StepError StreamCopier::setUp(InputState& input, AVFormatContext* output) {
    output_ = output;
    AVFormatContext* format = input.inputFormat.get();
    for (unsigned k = 0; k < format->nb_streams; ++k) {
        const AVStream* in = format->streams[k];
        if (!isCopiedStream(in))
            continue;
        AVStream* out = avformat_new_stream(output, nullptr);
        if (!out)
            return {AVERROR(ENOMEM), "cannot create an output stream"};
        int ret = avcodec_parameters_copy(out->codecpar, in->codecpar);
        if (ret < 0)
            return stepFailure(ret, "cannot copy the stream parameters");
        out->codecpar->codec_tag = 0; // the muxer picks its own
        out->time_base = in->time_base;
        keepCoreRate(in, out->codecpar);
        input.streamSlots[k].outIndex = out->index;
        tracks_.emplace_back();
    }
    if (tracks_.empty())
        return {AVERROR_STREAM_NOT_FOUND, "the file holds no audio to copy"};
    return {};
}

void StreamCopier::mapInput(InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    size_t next = 0;
    for (unsigned k = 0; k < format->nb_streams && next < tracks_.size(); ++k) {
        if (isCopiedStream(format->streams[k]))
            input.streamSlots[k].outIndex = static_cast<int>(next++);
    }
}

void StreamCopier::startInput(const CopySpan& span) {
    span_ = span;
    held_.clear();
    tailLeft_ = span.tail;
    spanEnded_ = false;
    nextTime_.clear();
    packetsOfInput_ = 0;
    keptFrom_ = keptTo_ = NAN;
    for (OutputTrack& track : tracks_)
        track.seenInInput = false;
}

// The output track of an audio packet of the input, or -1 for a packet that is not copied.
int StreamCopier::trackOf(const InputState& input, const AVPacket* packet) const {
    if (packet->stream_index < 0 || packet->stream_index >= static_cast<int>(input.streamSlots.size()))
        return -1;
    const AVStream* in = input.inputFormat->streams[packet->stream_index];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return -1;
    return input.streamSlots[packet->stream_index].outIndex;
}

// Moves the packet's time stamps to the output stream's time base and to this input's place on
// the output's time line.
void StreamCopier::placePacket(const InputState& input, AVPacket* packet, int t) {
    const AVStream* in = input.inputFormat->streams[packet->stream_index];
    const AVStream* out = output_->streams[t];
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    packet->pts = av_rescale_q_rnd(packet->pts, in->time_base, out->time_base, rounding);
    packet->dts = av_rescale_q_rnd(packet->dts, in->time_base, out->time_base, rounding);
    packet->duration = av_rescale_q(packet->duration, in->time_base, out->time_base);
    packet->pos = -1;
    packet->stream_index = t;
    OutputTrack& track = tracks_[t];
    if (!track.seenInInput) {
        track.seenInInput = true;
        track.inputFirst = packet->pts != AV_NOPTS_VALUE && packet->pts > 0 ? packet->pts : 0;
        track.inputOffset = track.inputFirst - track.runEnd;
    }
}

StepResult StreamCopier::copyPacket(InputState& input, AVPacket* packet) {
    const int t = trackOf(input, packet);
    if (t < 0)
        return {};
    if (span_.to <= span_.from)
        return StepResult::finished();
    const AVStream* in = input.inputFormat->streams[packet->stream_index];
    fillTimes(in, packet);
    const bool timed = packet->pts != AV_NOPTS_VALUE;
    // The seek lands at or before the start; packets wholly before it are not part of the cut.
    if (timed && span_.from != CopySpan{}.from &&
        av_compare_ts(packet->pts + packet->duration, in->time_base, span_.from, span_.timeBase) <= 0)
        return hold(packet);
    if (timed && span_.to != CopySpan{}.to && av_compare_ts(packet->pts, in->time_base, span_.to, span_.timeBase) >= 0) {
        spanEnded_ = true;
        if (tailLeft_ <= 0)
            return StepResult::finished();
        --tailLeft_;
    }
    if (StepError error = writeHeld(input))
        return error;
    return writeKept(input, packet, t);
}

// Keeps the latest packets before the span, as many as its lead asks for.
StepError StreamCopier::hold(const AVPacket* packet) {
    if (span_.lead <= 0)
        return {};
    ff::PacketPtr kept = ff::makePacket();
    if (!kept || av_packet_ref(kept.get(), packet) < 0)
        return {AVERROR(ENOMEM), "out of memory"};
    held_.push_back(std::move(kept));
    while (held_.size() > size_t(span_.lead) * std::max<size_t>(tracks_.size(), 1))
        held_.pop_front();
    return {};
}

StepError StreamCopier::writeHeld(InputState& input) {
    while (!held_.empty()) {
        ff::PacketPtr packet = std::move(held_.front());
        held_.pop_front();
        if (StepError error = writeKept(input, packet.get(), trackOf(input, packet.get())))
            return error;
    }
    return {};
}

StepError StreamCopier::writeKept(InputState& input, AVPacket* packet, int t) {
    const AVStream* in = input.inputFormat->streams[packet->stream_index];
    if (packet->pts != AV_NOPTS_VALUE) {
        const double from = packet->pts * av_q2d(in->time_base);
        const double to = from + packet->duration * av_q2d(in->time_base);
        if (std::isnan(keptFrom_))
            keptFrom_ = from;
        keptTo_ = std::isnan(keptTo_) ? to : std::max(keptTo_, to);
    }
    placePacket(input, packet, t);
    return writePacket(packet, t);
}

// A packet without time stamps starts where the one before it ended, the first one where the
// seek was aimed; so the window and the span still apply to it.
void StreamCopier::fillTimes(const AVStream* in, AVPacket* packet) {
    if (nextTime_.size() <= size_t(packet->stream_index))
        nextTime_.resize(size_t(packet->stream_index) + 1, AV_NOPTS_VALUE);
    int64_t& next = nextTime_[size_t(packet->stream_index)];
    if (packet->pts == AV_NOPTS_VALUE)
        packet->pts = packet->dts != AV_NOPTS_VALUE ? packet->dts
                      : next != AV_NOPTS_VALUE      ? next
                    : span_.from != CopySpan{}.from ? av_rescale_q(span_.from, span_.timeBase, in->time_base)
                                                    : 0;
    if (packet->dts == AV_NOPTS_VALUE)
        packet->dts = packet->pts;
    int64_t duration = packet->duration;
    const AVCodecParameters* par = in->codecpar;
    if (duration <= 0 && par->frame_size > 0 && par->sample_rate > 0)
        duration = av_rescale_q(par->frame_size, AVRational{1, par->sample_rate}, in->time_base);
    next = duration > 0 && packet->pts < INT64_MAX - duration ? packet->pts + duration : packet->pts;
}

StepError StreamCopier::copyWhole(InputState& input, AVPacket* packet) {
    const int t = trackOf(input, packet);
    if (t < 0)
        return {};
    placePacket(input, packet, t);
    return writePacket(packet, t);
}

StepError StreamCopier::writePacket(AVPacket* packet, int t) {
    OutputTrack& track = tracks_[t];
    const AVStream* out = output_->streams[t];
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= track.inputOffset;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= track.inputOffset;
    // A muxer refuses time stamps that go back; such packets of a damaged file are left out.
    if (packet->dts != AV_NOPTS_VALUE && track.lastDts != AV_NOPTS_VALUE && packet->dts <= track.lastDts)
        return {};
    if (packet->dts != AV_NOPTS_VALUE)
        track.lastDts = packet->dts;
    if (packet->pts != AV_NOPTS_VALUE) {
        position_ = packet->pts * av_q2d(out->time_base);
        track.runEnd = std::max(track.runEnd, packet->pts + packet->duration);
    }
    int ret = av_interleaved_write_frame(output_, packet);
    if (ret < 0)
        return stepFailure(ret, "cannot write the output");
    ++packetsOfInput_;
    return {};
}
