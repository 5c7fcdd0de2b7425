// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ogg/OggPacketRun.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/ffmpeg/StreamStart.h"

namespace {

// Copies a span of an Ogg stream packet by packet, without decoding. The constructor turns the
// marks into stream time, begin() sets the first packet and the shift, take() then filters the
// packets, and finish() must follow to write the last one. One packet is held back throughout,
// because its duration can be cut only once it is known to be the last.
bool isOggMuxer(const char* name) {
    return std::strcmp(name, "ogg") == 0 || std::strcmp(name, "opus") == 0 || std::strcmp(name, "oga") == 0;
}

} // namespace

bool OggPacketRun::copiesOgg(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    // With a time base of one sample, mark positions and packet time stamps can be compared and
    // added without rescaling.
    return std::strcmp(input->iformat->name, "ogg") == 0 && isOggMuxer(output->oformat->name) &&
           in->time_base.num == 1 && in->time_base.den == in->codecpar->sample_rate;
}

OggPacketRun::OggPacketRun(const AVStream* in, MarkTime from, MarkTime to, int64_t unplayed) {
    const int rate = in->time_base.den;
    // FFmpeg's Ogg demuxer stamps the first sample played with the stream's start time.
    const int64_t origin = streamStart(in);
    // The source's own last granule ends its audio; a span past it ends there too.
    int64_t played = std::numeric_limits<int64_t>::max() / 4;
    // With a duration of 48312 and 312 unplayed, 48000 samples play. Without a usable duration the
    // limit stays huge, yet leaves room to add the origin.
    if (in->duration != AV_NOPTS_VALUE && in->duration > unplayed)
        played = in->duration - unplayed;
    start_ = origin + from.sampleAt(rate, played);
    end_ = origin + std::min(to.sampleAt(rate, played), played);
}

void OggPacketRun::begin(int64_t first, int64_t shift) {
    first_ = first;
    shift_ = shift;
    begun_ = true;
}

StepResult OggPacketRun::take(const AVPacket* packet, const Write& write) {
    if (reachedEnd_)
        return StepResult::finished();
    // Packets before the chosen first one are passed over, and the empty result lets the caller go
    // on feeding.
    if (!begun_ || packet->pts == AV_NOPTS_VALUE || packet->pts < first_)
        return {};
    // A packet starting at or past the end is not taken; the one held before it stays the last.
    if (packet->pts >= end_ || packet->duration <= 0) {
        reachedEnd_ = packet->pts >= end_;
        if (reachedEnd_)
            return StepResult::finished();
        return StepError{AVERROR_INVALIDDATA, "a packet without length"};
    }
    if (held_)
        if (StepError error = writeShifted(held_.get(), write))
            return error;
    // A new reference with its own time stamps, so shifting them later does not change the
    // caller's packet.
    held_ = ff::makePacket();
    if (!held_ || av_packet_ref(held_.get(), packet) < 0)
        return StepError{AVERROR(ENOMEM), "out of memory"};
    // With the end at 10000, a packet at 9600 lasting 960 reaches 10560 and ends the run; finish()
    // cuts it to 400.
    reachedEnd_ = packet->pts + packet->duration >= end_;
    return reachedEnd_ ? StepResult::finished() : StepResult();
}

StepError OggPacketRun::finish(const Write& write) {
    if (!held_)
        return {};
    AVPacket* last = held_.get();
    // Must come before the shift, since end_ and pts are both still in the source's stream time.
    last->duration = std::min(last->duration, end_ - last->pts);
    StepError error = writeShifted(last, write);
    held_.reset();
    return error;
}

StepError OggPacketRun::writeShifted(AVPacket* packet, const Write& write) const {
    packet->pts -= shift_;
    packet->dts = packet->pts;
    return write(packet);
}
