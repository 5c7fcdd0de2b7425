#include "Mp3ExactCut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
extern "C" {
#include <libavutil/intreadwrite.h>
}
#include "Mp3Frame.h"

namespace {

// FFmpeg's decoder drops the header's delay plus this many samples from the first frame, so no
// cut can start closer than this to its first frame.
constexpr int64_t kDecoderDelay = 528 + 1;
// The LAME header keeps the delay in 12 bits.
constexpr int64_t kMaxHeaderDelay = 4095;
// The most frames before the start any delay the header can hold reaches back over.
constexpr size_t kMaxFramesBefore = (kMaxHeaderDelay + kDecoderDelay) / 576 + 1;
// Beyond any real file (millions of years of samples).
constexpr int64_t kFarTime = int64_t(1) << 60;

} // namespace

bool Mp3ExactCut::appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    return input->iformat && std::strcmp(input->iformat->name, "mp3") == 0 && output->oformat &&
           std::strcmp(output->oformat->name, "mp3") == 0 && in->codecpar->codec_id == AV_CODEC_ID_MP3 &&
           in->codecpar->sample_rate > 0 && in->time_base.num > 0 && in->time_base.den > 0;
}

double Mp3ExactCut::prerollSeconds(const AVStream* in) {
    return double(kMaxHeaderDelay + kDecoderDelay + 1152) / in->codecpar->sample_rate;
}

Mp3ExactCut::Mp3ExactCut(const AVStream* in, double startSeconds, double spanSeconds, double readFrom)
    : timeBase_(in->time_base), sampleRate_(in->codecpar->sample_rate),
      start_(std::llround(startSeconds * sampleRate_)),
      end_(start_ + std::llround(std::max(spanSeconds, 0.0) * sampleRate_)),
      nextPts_(std::llround(readFrom * sampleRate_)) {}

int64_t Mp3ExactCut::sourceEndDiscard(const AVPacket* packet) {
    size_t size = 0;
    const uint8_t* data = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    return data && size >= 10 ? AV_RL32(data + 4) : 0;
}

// A copy of the packet as a frame with its place in samples; false for data that is no frame.
// A packet without time stamp follows the one before it (the first, the seek target).
bool Mp3ExactCut::hold(const AVPacket* packet, Held& out) {
    const std::optional<Mp3Frame> frame = readMp3Frame(packet->data, packet->size);
    if (!frame || frame->sampleRate != sampleRate_)
        return false;
    if (layout_) {
        const int64_t index = packet->pos >= 0 ? layout_->frameAt(packet->pos) : -1;
        if (index < 0)
            return false; // what the demuxer gives while it finds the first frame after the seek
        out.pts = index * layout_->samples;
    } else {
        out.pts = packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, timeBase_, AVRational{1, sampleRate_})
                                                : nextPts_;
    }
    if (out.pts < -kFarTime || out.pts > kFarTime)
        return false; // a damaged time stamp; no sum with it may overflow
    out.samples = frame->samples;
    out.mainDataBegin = frame->mainDataBegin;
    out.mainDataRoom = frame->mainDataRoom;
    out.packet.reset(av_packet_clone(packet));
    if (!out.packet)
        return false;
    av_packet_free_side_data(out.packet.get()); // the skip data of the source is not ours
    out.packet->pts = out.packet->dts = av_rescale_q(out.pts, AVRational{1, sampleRate_}, timeBase_);
    out.packet->duration = av_rescale_q(out.samples, AVRational{1, sampleRate_}, timeBase_);
    if (!before_.empty() && before_.back().pts + before_.back().samples != out.pts)
        before_.clear(); // a gap: what came before is no reservoir of this frame
    nextPts_ = out.pts + out.samples;
    return true;
}

StepError Mp3ExactCut::take(const AVPacket* packet, bool& done, const Write& write) {
    Held frame;
    if (!hold(packet, frame))
        return {};
    // The source's own end padding: its last frames present fewer samples.
    if (int64_t discard = sourceEndDiscard(packet); discard > 0)
        end_ = std::min(end_, frame.pts + frame.samples - discard);
    if (!started_ && frame.pts + frame.samples <= start_) {
        before_.push_back(std::move(frame));
        if (before_.size() > kMaxFramesBefore)
            before_.pop_front();
        return {};
    }
    if (frame.pts >= end_) {
        done = true;
        return {};
    }
    if (!started_)
        return start(frame, write);
    if (StepError error = writeHeld(write, -1))
        return error;
    held_ = std::move(frame);
    holding_ = true;
    return {};
}

// The frame holding the start arrived: the frame before it is needed for the overlap of the
// decoder's transform, and the frames before that as far as its bit reservoir reaches, as long
// as the header can still express the delay.
StepError Mp3ExactCut::start(Held& first, const Write& write) {
    const int64_t earliest = start_ - kDecoderDelay - kMaxHeaderDelay;
    size_t keep = 0;
    if (!before_.empty() && before_.back().pts >= earliest) {
        keep = 1;
        int need = before_.back().mainDataBegin;
        for (size_t j = before_.size() - 1; need > 0 && j > 0 && before_[j - 1].pts >= earliest; --j) {
            need -= before_[j - 1].mainDataRoom;
            ++keep;
        }
    }
    before_.erase(before_.begin(), before_.end() - static_cast<std::ptrdiff_t>(keep));
    const int64_t firstPts = before_.empty() ? first.pts : before_.front().pts;
    startSkip_ = std::clamp(start_ - firstPts, kDecoderDelay, kDecoderDelay + kMaxHeaderDelay);
    started_ = true;
    for (Held& frame : before_) {
        held_ = std::move(frame);
        holding_ = true;
        if (StepError error = writeHeld(write, -1))
            return error;
    }
    before_.clear();
    held_ = std::move(first);
    holding_ = true;
    return {};
}

StepError Mp3ExactCut::finish(const Write& write) {
    if (!holding_)
        return {};
    return writeHeld(write, std::max<int64_t>(0, held_.pts + held_.samples - end_));
}

// The first packet tells the muxer the delay, the last one the end padding. Both carry the
// delay: the muxer takes it from the first packet with skip data it sees.
StepError Mp3ExactCut::writeHeld(const Write& write, int64_t endPadding) {
    AVPacket* packet = held_.packet.get();
    if (!wroteFirst_ || endPadding >= 0) {
        uint8_t* data = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
        if (!data)
            return {AVERROR(ENOMEM), "out of memory"};
        AV_WL32(data, static_cast<uint32_t>(startSkip_));
        AV_WL32(data + 4, static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(endPadding, 0), held_.samples)));
        data[8] = data[9] = 0;
    }
    wroteFirst_ = true;
    StepError error = write(packet);
    held_.packet.reset();
    holding_ = false;
    return error;
}
