// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/WrittenAudio.h"

#include <algorithm>
#include <deque>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/ffmpeg/PlayedWindow.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {

// The packets kept for the last stretch: the decoder is settled on those before it, never on
// fewer than this many (overlap, bit reservoir, synthesis filter)...
constexpr size_t kSettlePackets = 12;

// ...and, for Opus, on 0.4 s (its coarse band energies are predicted from packet to packet).
int64_t settleSamples(AVCodecID codec, int rate) { return codec == AV_CODEC_ID_OPUS ? int64_t(rate) * 2 / 5 : 0; }

// A packet's samples as its side data tells the decoder to drop them at its start and end.
int64_t skippedSamples(const AVPacket* packet) {
    size_t size = 0;
    const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (!skip || size < 8)
        return 0;
    return int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
}

class WrittenReader {
public:
    WrittenReader(WrittenAudio& out, int64_t edge) : out_(out), edge_(edge) {}

    StepError read(const std::string& path, bool everything);

private:
    StepError open(const std::string& path);
    StepResult decode(const AVPacket* packet, bool counted);
    StepResult take(AVFrame* frame, bool counted);
    bool countable(const AVPacket* packet) const;
    void count(const AVPacket* packet);
    void follow(int64_t start, int64_t samples);
    StepError keepInRing(const AVPacket* packet);
    StepError decodeRing();
    int64_t samplesOf(const AVPacket* packet) const;
    int64_t toSamples(int64_t time) const { return av_rescale_q(time, stream_->time_base, {1, out_.rate}); }

    WrittenAudio& out_;
    const int64_t edge_;
    InputState input_;
    AVStream* stream_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    PlayedWindow window_;
    ff::FramePtr frame_;
    ff::PacketPtr packet_;
    std::deque<ff::PacketPtr> ring_; // the last packets read, not yet decoded nor counted
    std::vector<ff::PacketPtr> spare_; // packets counted and emptied, for the ring to use again
    int64_t ringSamples_ = 0;
    bool ringFollowsHead_ = true;    // no packet between the decoded head and the ring was skipped
    int64_t next_ = AV_NOPTS_VALUE;  // where the next samples should start, stream time in samples
    bool uncountable_ = false;       // a packet had no length: the file must be decoded whole
};

StepError WrittenReader::open(const std::string& path) {
    out_ = WrittenAudio();
    input_ = InputState();
    ring_.clear();
    spare_.clear();
    ringSamples_ = 0;
    ringFollowsHead_ = true;
    next_ = AV_NOPTS_VALUE;
    uncountable_ = false;
    // One thread: a decoder with frame threads holds packets back, and the counts follow packets.
    if (StepError error = openBestAudio(input_, path, {.threadCount = 1}))
        return error;
    stream_ = input_.selectedStream();
    decoder_ = input_.selectedDecoder();
    window_ = playedWindow(input_.inputFormat.get(), stream_);
    out_.rate = decoder_->sample_rate;
    out_.codec = decoder_->codec_id;
    frame_ = ff::makeFrame();
    packet_ = ff::makePacket();
    if (!frame_ || !packet_)
        return {AVERROR(ENOMEM), "out of memory"};
    return {};
}

StepError WrittenReader::read(const std::string& path, bool everything) {
    if (StepError error = open(path))
        return error;
    // A Vorbis packet's length depends on its neighbours' block sizes, which FFmpeg's Ogg demuxer
    // does not always weigh where the encoder switches between long and short blocks: its
    // samples are counted by decoding.
    everything = everything || (decoder_->codec->capabilities & AV_CODEC_CAP_DELAY) ||
                 decoder_->codec_id == AV_CODEC_ID_VORBIS;
    bool middle = false;
    for (;;) {
        int ret = av_read_frame(input_.inputFormat.get(), packet_.get());
        if (ret < 0) {
            if (ret != AVERROR_EOF && !(input_.inputFormat->pb && avio_feof(input_.inputFormat->pb)))
                return stepFailure(ret, "cannot read the written file");
            break;
        }
        StepError error;
        if (packet_->stream_index == stream_->index) {
            if (middle)
                error = keepInRing(packet_.get());
            else
                error = decode(packet_.get(), true).error;
        }
        av_packet_unref(packet_.get());
        if (error)
            return error;
        if (uncountable_)
            return read(path, true);
        middle = middle || (!everything && out_.head.frames() >= edge_);
    }
    if (middle && !ring_.empty())
        return decodeRing();
    return decode(nullptr, true).error;
}

StepResult WrittenReader::decode(const AVPacket* packet, bool counted) {
    return decodePacket(decoder_, packet, frame_.get(), [&](const AVFrame* frame) {
        return take(const_cast<AVFrame*>(frame), counted);
    });
}

// A decoded frame as a player gets it: trimmed to the played window, counted, and its samples
// kept where they are among the first or the last.
StepResult WrittenReader::take(AVFrame* frame, bool counted) {
    if (!counted || !trimToWindow(frame, window_, stream_->time_base))
        return {};
    const int n = frame->nb_samples;
    follow(frame->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : toSamples(frame->pts), n);
    const int toHead = int(std::clamp<int64_t>(edge_ - out_.head.frames(), 0, n));
    if ((toHead > 0 && !out_.head.append(frame, 0, toHead)) || !out_.tail.append(frame, 0, n))
        return StepError{AVERROR_INVALIDDATA, "the written file changes its sample format or channels"};
    if (out_.tail.frames() > 2 * edge_)
        out_.tail.keepLast(edge_);
    out_.played += n;
    return {};
}

// Samples that start later than the ones before them ended are missing in between.
void WrittenReader::follow(int64_t start, int64_t samples) {
    if (start != AV_NOPTS_VALUE && next_ != AV_NOPTS_VALUE) {
        // Time stamps rounded to a coarse time base wobble by one unit of it.
        const int64_t rounding = toSamples(1) + 1;
        if (start - next_ > rounding)
            out_.gaps.push_back({out_.played, start - next_});
    }
    next_ = (start != AV_NOPTS_VALUE ? start : next_ == AV_NOPTS_VALUE ? 0 : next_) + samples;
}

bool WrittenReader::countable(const AVPacket* packet) const {
    return packet->pts != AV_NOPTS_VALUE && packet->duration > 0 && packet->pts < INT64_MAX - packet->duration;
}

// The samples a packet plays: its length inside the played window, less what its side data drops.
int64_t WrittenReader::samplesOf(const AVPacket* packet) const {
    const int64_t from = std::max(packet->pts, window_.from);
    const int64_t to = std::min(packet->pts + packet->duration, window_.to);
    if (to <= from)
        return 0;
    return std::max<int64_t>(0, toSamples(to - from) - skippedSamples(packet));
}

void WrittenReader::count(const AVPacket* packet) {
    const int64_t samples = samplesOf(packet);
    follow(toSamples(std::max(packet->pts, window_.from)), samples);
    out_.played += samples;
}

StepError WrittenReader::keepInRing(const AVPacket* packet) {
    if (!countable(packet)) {
        uncountable_ = true;
        return {};
    }
    ff::PacketPtr kept;
    if (!spare_.empty()) {
        kept = std::move(spare_.back());
        spare_.pop_back();
    } else {
        kept = ff::makePacket();
    }
    if (!kept || av_packet_ref(kept.get(), packet) < 0)
        return {AVERROR(ENOMEM), "out of memory"};
    ringSamples_ += samplesOf(kept.get());
    ring_.push_back(std::move(kept));
    const int64_t settle = settleSamples(out_.codec, out_.rate);
    for (;;) {
        AVPacket* first = ring_.front().get();
        const int64_t firstSamples = samplesOf(first);
        if (ring_.size() <= kSettlePackets || ringSamples_ - firstSamples < settle + edge_)
            break;
        ringSamples_ -= firstSamples;
        count(first);
        av_packet_unref(first);
        spare_.push_back(std::move(ring_.front()));
        ring_.pop_front();
        ringFollowsHead_ = false;
    }
    return {};
}

// The last packets: those that only settle the decoder are counted from their lengths, the last
// stretch is decoded. A ring that follows the head straight on is decoded whole, the decoder
// already settled.
StepError WrittenReader::decodeRing() {
    size_t settling = 0;
    if (!ringFollowsHead_) {
        avcodec_flush_buffers(decoder_);
        int64_t last = 0;
        settling = ring_.size();
        while (settling > 0 && last < edge_)
            last += samplesOf(ring_[--settling].get());
        out_.tail = SampleStretch();
    }
    for (size_t k = 0; k < ring_.size(); ++k) {
        const bool settles = k < settling;
        if (settles)
            count(ring_[k].get());
        if (StepError error = decode(ring_[k].get(), !settles).error)
            return error;
    }
    ring_.clear();
    return decode(nullptr, true).error;
}

} // namespace

StepError readWrittenAudio(const std::string& path, int64_t edge, WrittenReading how, WrittenAudio& out) {
    WrittenReader reader(out, std::max<int64_t>(edge, 1));
    return reader.read(path, how == WrittenReading::Everything);
}
