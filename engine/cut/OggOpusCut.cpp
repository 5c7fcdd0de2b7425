// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/OggOpusCut.h"

#include <cmath>

#include "engine/ogg/OpusHead.h"

namespace {

constexpr int kOpusRate = 48000;
// Decoded samples before the mark that let the decoder settle. After the usual 80 ms a copy's
// decode still differs from the source's by up to 0.07 of full scale (the coarse band energies
// are predicted from frame to frame); after 400 ms by float rounding only.
constexpr int64_t kSettle = 400 * kOpusRate / 1000;

} // namespace

bool OggOpusCut::appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    return in->codecpar->codec_id == AV_CODEC_ID_OPUS && OggPacketRun::copiesOgg(input, in, output) &&
           hasOpusHead(in->codecpar) && in->time_base.den == kOpusRate;
}

// FFmpeg's Ogg demuxer starts the time stamps at minus the pre-skip, so 0 is the first sample
// played; the stream's length counts the pre-skip.
OggOpusCut::OggOpusCut(const AVStream* in, MarkTime from, MarkTime to)
    : streamIndex_(in->index), run_(in, from, to, opusPreSkip(in->codecpar)) {}

StepError OggOpusCut::plan(AVFormatContext* input, double readFrom, AVStream* out) {
    int ret = av_seek_frame(input, -1, std::llround(readFrom * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    if (ret < 0)
        return stepFailure(ret, "cannot seek to the cut");
    ff::PacketPtr packet = ff::makePacket();
    if (!packet)
        return {AVERROR(ENOMEM), "out of memory"};
    const int64_t start = run_.start();
    int64_t first = 0; // stream time of the first kept packet
    bool firstRead = true;
    while ((ret = av_read_frame(input, packet.get())) >= 0) {
        const int64_t pts = packet->pts;
        const bool ours = packet->stream_index == streamIndex_ && pts != AV_NOPTS_VALUE;
        av_packet_unref(packet.get());
        if (!ours)
            continue;
        // The stream's first packet serves when the mark lies less than the settling time in.
        if (firstRead && pts > start - kSettle && pts > 0)
            return {AVERROR_BUG, "the seek landed after the decoder's lead-in"};
        if (firstRead || pts <= start - kSettle)
            first = pts;
        firstRead = false;
        if (pts > start - kSettle)
            break;
    }
    const int64_t preSkip = start - first;
    if (firstRead || preSkip < 0 || preSkip > 0xFFFF || !hasOpusHead(out->codecpar))
        return {AVERROR_INVALIDDATA, "cannot place the cut's start"};
    setOpusPreSkip(out->codecpar, preSkip);
    // Time stamps start at 0 with the lead-in: the granule is then the end of each packet.
    out->codecpar->initial_padding = 0;
    run_.begin(first, first);
    return {};
}
