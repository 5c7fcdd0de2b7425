// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SpliceMeasure.h"

#include <cmath>
#include <cstring>
#include <deque>
#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/mp3/Mp3SpliceSamples.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {

using Sources = Mp3SplicePlan::Sources;

// The samples after a run that the new frames still reach: the transform's overlap into the
// next granule, and the synthesis filter's tail after it.
constexpr int64_t kSettling = 2 * 576;

// Packets kept behind the one read, for a decoder started on an earlier one: enough for the
// bit reservoir of the smallest frames.
constexpr size_t kKeptPackets = 48;

// The most main data a frame takes from the frames before it (how far main_data_begin reaches).
int reservoirReach(const Mp3Header& header) { return header.mpeg1 ? 511 : 255; }

struct Sums {
    double error = 0;
    double signal = 0;
    int64_t count = 0;
};

// The seam a played sample lies in, or -1; windows are in order.
class SeamWindows {
public:
    explicit SeamWindows(const std::vector<Mp3SeamError>& seams) : seams_(seams) {}
    int at(int64_t q) {
        while (next_ < seams_.size() && q >= seams_[next_].to)
            ++next_;
        return next_ < seams_.size() && q >= seams_[next_].from ? int(next_) : -1;
    }

private:
    const std::vector<Mp3SeamError>& seams_;
    size_t next_ = 0;
};

// What a gapless decoder plays of a packet. FFmpeg's demuxer reads the delay and the padding
// from the file's header and hands them on as side data; its decoder drops them as below (a
// delay longer than a frame goes on into the next).
struct PlayedCount {
    int64_t played = 0;
    bool trimmed = false;
};

class PlayedCounter {
public:
    PlayedCount of(const AVPacket* packet, int64_t samples) {
        size_t size = 0;
        const uint8_t* side = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
        int64_t padding = 0;
        if (side && size >= 10) {
            skip_ = AV_RL32(side);
            padding = AV_RL32(side + 4);
        }
        const int64_t skipped = std::min(skip_, samples);
        skip_ -= skipped;
        int64_t played = samples - skipped;
        if (padding > 0 && padding <= played)
            played -= padding;
        return {played, played != samples};
    }

private:
    int64_t skip_ = 0;
};

// The copies in order that end at the frame read. A frame plays as in its source when it and
// the two before it are copies of one source's frames in order (the transform's overlap and the
// synthesis filter reach that far back), and the copies behind those hold the most main data
// the bit reservoir can reach for.
class CopyChain {
public:
    // The frame read: a copy of `frame` of `source`, or none (source < 0). Whether it plays as
    // in its source.
    bool add(int source, int64_t frame, int mainBytes, int reach) {
        if (source < 0 || source != source_ || frame != last_ + 1) {
            recent_.clear();
            behind_ = 0;
        }
        source_ = source;
        last_ = frame;
        if (source < 0)
            return false;
        recent_.push_back(mainBytes);
        if (recent_.size() > 3) {
            behind_ += recent_.front();
            recent_.pop_front();
        }
        return recent_.size() == 3 && behind_ >= reach;
    }

private:
    int source_ = -1;
    int64_t last_ = -1;
    std::deque<int> recent_;
    int64_t behind_ = 0;
};

struct KeptPacket {
    ff::PacketPtr packet = ff::makePacket();
    int64_t from = 0; // the played sample it starts at
    PlayedCount count;
    int mainBytes = 0;
};

class WrittenSplice {
public:
    WrittenSplice(const Sources& sources, const Mp3SplicePlan& plan, int channels, Mp3SpliceMeasure& measure)
        : sources_(sources), plan_(plan), channels_(channels), measure_(measure),
          reach_(reservoirReach(sources[0]->index().firstHeader())), exact_(sources, plan.pieces, channels),
          windows_(measure.seams), sums_(measure.seams.size()) {}

    StepError check(const std::string& path, const std::atomic<uint8_t>& cancel) {
        if (StepError error = open(path))
            return error;
        AVFormatContext* format = written_.inputFormat.get();
        for (;;) {
            KeptPacket kept;
            const int ret = av_read_frame(format, kept.packet.get());
            if (ret == AVERROR_EOF || (ret < 0 && format->pb && avio_feof(format->pb)) || cancel.load())
                break;
            if (ret < 0)
                return stepFailure(ret, "cannot read the written file back");
            if (kept.packet->stream_index != written_.selectedAudioStream) {
                av_packet_unref(kept.packet.get());
                continue;
            }
            if (StepError error = take(kept))
                return error;
            ring_.push_back(std::move(kept));
            if (ring_.size() > kKeptPackets)
                ring_.pop_front();
        }
        for (size_t s = 0; s < sums_.size(); ++s) {
            const double count = double(std::max<int64_t>(1, sums_[s].count));
            measure_.seams[s].errorRms = std::sqrt(sums_[s].error / count);
            measure_.seams[s].signalRms = std::sqrt(sums_[s].signal / count);
        }
        return {};
    }

private:
    StepError open(const std::string& path) {
        if (StepError error = openBestAudio(written_, path, {.threadCount = 1}))
            return error;
        const AVCodecParameters* par = written_.selectedStream()->codecpar;
        if (par->codec_id != AV_CODEC_ID_MP3 || par->ch_layout.nb_channels != channels_)
            return {AVERROR_INVALIDDATA, "the written file does not decode as its sources do"};
        return {};
    }

    // One packet of the written file: counted, and decoded unless it plays as its source.
    StepError take(KeptPacket& kept) {
        const AVPacket* packet = kept.packet.get();
        const std::optional<Mp3Header> header = packet->size >= 4 ? readMp3Header(packet->data) : std::nullopt;
        if (!header || header->samples() != plan_.samplesPerFrame || packet->size < header->mainDataOffset())
            return {AVERROR_INVALIDDATA, "the written file holds a frame its sources do not hold, at " + seconds(measure_.decoded)};
        kept.from = measure_.decoded;
        kept.count = counter_.of(packet, plan_.samplesPerFrame);
        kept.mainBytes = packet->size - header->mainDataOffset();
        measure_.decoded += kept.count.played;
        int source = -1;
        int64_t frame = -1;
        if (!kept.count.trimmed)
            if (StepError error = copyOf(kept, source, frame))
                return error;
        if (chain_.add(source, frame, kept.mainBytes, reach_)) {
            decoding_ = false;
            return {};
        }
        ++measure_.framesDecoded;
        if (!decoding_)
            if (StepError error = startDecoder())
                return error;
        decoding_ = true;
        return decode(kept);
    }

    // The source frame that plays at the packet's place when the packet is a byte copy of it.
    StepError copyOf(const KeptPacket& kept, int& source, int64_t& frame) {
        const int64_t N = plan_.samplesPerFrame, from = kept.from;
        while (piece_ < plan_.pieces.size() && from >= plan_.pieces[piece_].at + plan_.pieces[piece_].length())
            ++piece_;
        if (piece_ == plan_.pieces.size())
            return {};
        const Mp3SplicePiece& piece = plan_.pieces[piece_];
        if (from < piece.at || from + N > piece.at + piece.length())
            return {};
        const Mp3SpliceSource& in = *sources_[size_t(piece.source)];
        const int64_t raw = from - piece.at + piece.start + in.index().startSkip();
        if (raw % N != 0 || raw / N >= in.frameCount())
            return {};
        if (StepError error = in.frame(raw / N, bytes_))
            return error;
        const AVPacket* packet = kept.packet.get();
        if (bytes_.size() == size_t(packet->size) && std::memcmp(bytes_.data(), packet->data, bytes_.size()) == 0) {
            source = piece.source;
            frame = raw / N;
        }
        return {};
    }

    // A decoder anew, settled on the packets kept before the one read: the two before it and
    // those behind them that hold its bit reservoir.
    StepError startDecoder() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
        if (StepError error = openDecoder(decoder_, codec, nullptr))
            return error;
        size_t first = ring_.size();
        for (int64_t count = 0, behind = 0; first > 0 && (count < 2 || behind < reach_); ++count) {
            --first;
            if (count >= 2)
                behind += ring_[first].mainBytes;
        }
        for (size_t k = first; k < ring_.size(); ++k) {
            const StepResult settled =
                decodePacket(decoder_.get(), ring_[k].packet.get(), frame_.get(), [](const AVFrame*) { return StepResult(); });
            if (settled.error)
                return settled.error;
        }
        return {};
    }

    StepError decode(const KeptPacket& kept) {
        int64_t got = 0;
        const StepResult result = decodePacket(decoder_.get(), kept.packet.get(), frame_.get(), [&](const AVFrame* f) {
            if (f->format != AV_SAMPLE_FMT_FLTP || f->ch_layout.nb_channels != channels_)
                return StepResult({AVERROR_INVALIDDATA, "the written file does not decode as its sources do"});
            StepError error = compare(f, kept.from + got);
            got += f->nb_samples;
            return StepResult(std::move(error));
        });
        if (result.error)
            return result.error;
        if (got != kept.count.played)
            return {AVERROR_INVALIDDATA, "a frame of the written file plays " + std::to_string(got) + " samples at " +
                                             seconds(kept.from) + ", where its header says " +
                                             std::to_string(kept.count.played)};
        return {};
    }

    std::string seconds(int64_t played) const {
        return std::to_string(double(played) / sources_[0]->index().sampleRate()) + " s";
    }

    StepError compare(const AVFrame* f, int64_t from) {
        if (StepError error = exact_.read(from, f->nb_samples, want_))
            return error;
        for (int64_t i = 0; i < f->nb_samples; ++i) {
            const int seam = windows_.at(from + i);
            for (int c = 0; c < channels_; ++c) {
                const float g = reinterpret_cast<const float*>(f->extended_data[c])[i];
                const float w = want_[size_t(i * channels_ + c)];
                if (seam >= 0) {
                    sums_[size_t(seam)].error += double(g - w) * double(g - w);
                    sums_[size_t(seam)].signal += double(w) * double(w);
                    ++sums_[size_t(seam)].count;
                } else if (g != w && measure_.firstStray < 0) {
                    measure_.firstStray = from + i;
                }
            }
        }
        return {};
    }

    const Sources& sources_;
    const Mp3SplicePlan& plan_;
    const int channels_;
    Mp3SpliceMeasure& measure_;
    const int reach_;
    Mp3SpliceSamples exact_;
    SeamWindows windows_;
    std::vector<Sums> sums_;
    InputState written_;
    PlayedCounter counter_;
    CopyChain chain_;
    std::deque<KeptPacket> ring_; // the packets read before the one taken, newest last
    size_t piece_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<float> want_;
    ff::CodecContextPtr decoder_;
    ff::FramePtr frame_ = ff::makeFrame();
    bool decoding_ = false; // the decoder has taken every packet up to the one before
};

} // namespace

StepError measureMp3Splice(const std::string& path, const Sources& sources, const Mp3SplicePlan& plan, int channels,
                           const std::atomic<uint8_t>& cancel, Mp3SpliceMeasure& measure) {
    measure = {};
    for (const Mp3SeamRun& run : plan.runs)
        measure.seams.push_back({std::max<int64_t>(0, plan.playedAt(run.first)),
                                 std::min(plan.played, plan.playedAt(run.end) + kSettling)});
    return WrittenSplice(sources, plan, channels, measure).check(path, cancel);
}

std::string Mp3SpliceMeasure::fault(const Mp3SplicePlan& plan, int sampleRate) const {
    if (decoded != plan.played)
        return "the written file plays " + std::to_string(decoded) + " samples where its pieces hold " +
               std::to_string(plan.played);
    if (firstStray >= 0)
        return "the written file differs from its sources at " +
               std::to_string(double(firstStray) / sampleRate) + " s, away from any seam";
    return {};
}
