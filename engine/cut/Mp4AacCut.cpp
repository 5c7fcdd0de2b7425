// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/Mp4AacCut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

extern "C" {
#include <libavutil/opt.h>
}

#include "engine/ffmpeg/PlayedWindow.h"
#include "engine/ffmpeg/StreamStart.h"

namespace {

// Samples an AAC-LC packet decodes to; the sample tables say the same of every packet.
constexpr int64_t kFrame = 1024;

// Reads the bits of an AudioSpecificConfig (ISO 14496-3), most significant first.
class ConfigBits {
public:
    ConfigBits(const uint8_t* data, int size) : data_(data), bits_(data ? size * 8 : 0) {}
    int left() const { return bits_ - at_; }
    uint32_t take(int n) {
        uint32_t value = 0;
        for (int k = 0; k < n; ++k, ++at_)
            value = value << 1 | (at_ < bits_ ? (data_[at_ / 8] >> (7 - at_ % 8)) & 1 : 0);
        return value;
    }
    uint32_t objectType() {
        const uint32_t type = take(5);
        return type == 31 ? 32 + take(6) : type;
    }
    void skipRate() {
        if (take(4) == 15)
            take(24);
    }

private:
    const uint8_t* data_;
    int bits_;
    int at_ = 0;
};

// Plain AAC-LC in frames of 1024 with a channel configuration: not HE-AAC, whether SBR and PS
// are signalled hierarchically (object type 5 or 29 first) or backward compatibly (the sync
// extension 0x2b7 after the LC configuration, with the SBR present flag set).
bool isPlainLc(const AVCodecParameters* par) {
    ConfigBits bits(par->extradata, par->extradata_size);
    if (bits.left() < 16 || bits.objectType() != 2)
        return false;
    bits.skipRate();
    const uint32_t channels = bits.take(4);
    const bool frameOf960 = bits.take(1);
    if (bits.take(1)) // depends on a core coder
        bits.take(14);
    bits.take(1); // extension flag: none for LC
    if (channels == 0 || frameOf960)
        return false; // a program config element is not read here
    if (bits.left() >= 16 && bits.take(11) == 0x2b7 && bits.objectType() == 5)
        return bits.take(1) == 0;
    return true;
}

bool isMp4Output(const AVFormatContext* output) {
    const char* name = output->oformat->name;
    return std::strcmp(name, "mp4") == 0 || std::strcmp(name, "ipod") == 0;
}

// The played samples of the stream: to the end of a single edit (PlayedWindow), else as long
// as the demuxer says; unknown (-1) when neither says.
int64_t playedSamples(const AVFormatContext* input, const AVStream* in) {
    const int64_t origin = streamStart(in);
    const PlayedWindow window = playedWindow(input, in);
    int64_t played = in->duration == AV_NOPTS_VALUE ? -1 : in->duration;
    if (window.to != PlayedWindow{}.to)
        played = played < 0 ? window.to - origin : std::min(played, window.to - origin);
    return played;
}

} // namespace

bool Mp4AacCut::appliesTo(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output) {
    const AVCodecParameters* par = in->codecpar;
    // The profile and the frame size are what the decoder found while the stream was probed:
    // HE-AAC signalled implicitly (SBR data in an LC stream) shows there and in a frame of 2048.
    return par->codec_id == AV_CODEC_ID_AAC && isPlainLc(par) && par->profile == FF_PROFILE_AAC_LOW &&
           par->frame_size == kFrame &&
           std::strstr(input->iformat->name, "mp4") && isMp4Output(output) && par->sample_rate > 0 &&
           in->time_base.num == 1 && in->time_base.den == par->sample_rate && playedSamples(input, in) > 0;
}

Mp4AacCut::Mp4AacCut(const AVFormatContext* input, const AVStream* in, MarkTime from, MarkTime to)
    : streamIndex_(in->index), rate_(in->codecpar->sample_rate) {
    // FFmpeg's MP4 demuxer stamps the first played sample (past the source's priming) at the
    // stream's start time.
    const int64_t origin = streamStart(in);
    const int64_t played = playedSamples(input, in);
    start_ = origin + from.sampleAt(rate_, played);
    end_ = origin + std::min(to.sampleAt(rate_, played), played);
}

StepError Mp4AacCut::plan(AVFormatContext* input, AVFormatContext* output) {
    if (end_ <= start_)
        return {AVERROR_INVALIDDATA, "the span holds no samples"};
    // The MP4 demuxer holds every packet's time in its index: the packet holding the start,
    // and the one before it, are found without reading.
    AVStream* in = input->streams[streamIndex_];
    const int holder = av_index_search_timestamp(in, start_, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* held = holder < 0 ? nullptr : avformat_index_get_entry(in, holder);
    if (!held || held->timestamp + kFrame <= start_)
        return {AVERROR_INVALIDDATA, "no packet holds the cut's start"};
    // Without a packet before it the decoder warms up where the source's does too.
    first_ = holder > 0 ? avformat_index_get_entry(in, holder - 1)->timestamp : held->timestamp;
    // Whole samples in the edit list: the movie counts time in the track's units.
    int ret = av_opt_set_int(output->priv_data, "movie_timescale", rate_, 0);
    if (ret >= 0)
        ret = av_opt_set_int(output->priv_data, "use_editlist", 1, 0);
    if (ret < 0)
        return stepFailure(ret, "cannot set up the edit list");
    ret = av_seek_frame(input, streamIndex_, first_, AVSEEK_FLAG_BACKWARD);
    return ret < 0 ? stepFailure(ret, "cannot seek to the cut") : StepError{};
}

StepResult Mp4AacCut::take(const AVPacket* packet, const Write& write) {
    if (reachedEnd_)
        return StepResult::finished();
    if (packet->stream_index != streamIndex_ || packet->pts == AV_NOPTS_VALUE || packet->pts < first_)
        return {};
    if (packet->pts >= end_) {
        reachedEnd_ = true;
        return StepResult::finished();
    }
    ff::PacketPtr copy = ff::makePacket();
    if (!copy || av_packet_ref(copy.get(), packet) < 0)
        return StepError{AVERROR(ENOMEM), "out of memory"};
    // The muxer writes the edit's media time as minus the first packet's time stamp: here the
    // warm-up, the priming and the offset into the first kept packet. Every packet lasts a
    // whole frame in the sample table, the source's shortened last one too. A source whose
    // packets leave a gap gives the sample table another length than the packets decode to,
    // and finishFile refuses it.
    copy->pts = copy->dts = packet->pts - start_;
    copy->duration = kFrame;
    if (StepError error = write(copy.get()))
        return error;
    ++packetsWritten_;
    reachedEnd_ = packet->pts + kFrame >= end_;
    return reachedEnd_ ? StepResult::finished() : StepResult();
}

Mp4Gapless Mp4AacCut::gapless() const {
    Mp4Gapless g;
    g.priming = start_ - first_;
    g.decoded = packetsWritten_ * kFrame;
    g.length = std::min(end_ - start_, g.decoded - g.priming);
    return g;
}

StepError Mp4AacCut::finishFile(const std::string& path) const {
    if (!reachedEnd_)
        return {AVERROR_INVALIDDATA, "the source ended before the cut's end"};
    return writeGaplessEdit(path, gapless());
}
