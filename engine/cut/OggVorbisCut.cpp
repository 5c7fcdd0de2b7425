// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/OggVorbisCut.h"

namespace {

int audioStreams(const AVFormatContext* format) {
    int count = 0;
    for (unsigned s = 0; s < format->nb_streams; ++s)
        count += format->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    return count;
}

} // namespace

// A stream whose first page says it starts later than its packets (a recording joined midway)
// is stamped by FFmpeg from a first packet that libvorbis does not count, so the marks would
// not meet the samples a player plays. A second audio stream would hold packets in the
// muxer's interleaving while the first audio page is to end.
bool OggVorbisCut::appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    return in->codecpar->codec_id == AV_CODEC_ID_VORBIS && OggPacketRun::copiesOgg(input, in, output) &&
           (in->start_time == AV_NOPTS_VALUE || in->start_time == 0) && audioStreams(input) == 1;
}

OggVorbisCut::OggVorbisCut(const AVStream* in, MarkTime from, MarkTime to, AVFormatContext* output)
    : output_(output), rate_(in->codecpar->sample_rate), run_(in, from, to) {}

StepResult OggVorbisCut::take(const AVPacket* packet, const Write& write) {
    if (!refused_ && packet->duration > kLongestPacket) {
        av_log(nullptr, AV_LOG_WARNING, "a Vorbis packet stated longer than any can be: a damaged granule\n");
        refused_ = true;
    }
    if (refused_)
        return StepResult::finished();
    if (!run_.begun())
        return place(packet, write);
    return written_ < 2 ? run_.take(packet, endingFirstPage(write)) : run_.take(packet, write);
}

// Keeps the last packet before the start; at the packet that holds it, begins the run with the
// two, written at times from the start mark: the first audio page's granule is then the second
// packet's end less the start, and the samples before the mark are stamped before 0.
StepResult OggVorbisCut::place(const AVPacket* packet, const Write& write) {
    const int64_t start = run_.start();
    const bool timed = packet->pts != AV_NOPTS_VALUE && packet->duration > 0;
    if (!timed || packet->pts + packet->duration <= start) {
        before_.reset(); // a packet without its time cannot serve as the one before the start
        if (!timed)
            return {};
        before_ = ff::makePacket();
        if (!before_ || av_packet_ref(before_.get(), packet) < 0)
            return StepError{AVERROR(ENOMEM), "out of memory"};
        return {};
    }
    if (!before_ || packet->pts > start || packet->pts + packet->duration >= run_.end()) {
        av_log(nullptr, AV_LOG_WARNING, "the cut's start cannot be placed between Vorbis packets\n");
        refused_ = true;
        return StepResult::finished();
    }
    run_.begin(before_->pts, start);
    const Write firstPage = endingFirstPage(write);
    StepResult result = run_.take(before_.get(), firstPage);
    if (!result.done)
        result = run_.take(packet, firstPage);
    before_.reset();
    return result;
}

// Passes packets on to write, and ends the page after the second.
OggVorbisCut::Write OggVorbisCut::endingFirstPage(const Write& write) {
    return [this, &write](AVPacket* packet) {
        StepError error = write(packet);
        if (!error && ++written_ == 2)
            error = endPage();
        return error;
    };
}

StepError OggVorbisCut::endPage() {
    // Packets held for interleaving go out first; then the muxer ends the page it fills.
    int ret = av_interleaved_write_frame(output_, nullptr);
    if (ret >= 0)
        ret = av_write_frame(output_, nullptr);
    return ret < 0 ? stepFailure(ret, "cannot write the output") : StepError{};
}
