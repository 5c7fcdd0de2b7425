// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/PeaksInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include "engine/ffmpeg/OpenInput.h"
#include "engine/ffmpeg/StreamStart.h"

StepError PeaksInput::open(const std::string& path) {
    if (!frame_)
        return {AVERROR(ENOMEM), "out of memory"};
    // The workers are the parallelism; decoder threads would only compete.
    if (StepError error = openBestAudio(input_, path, {.threadCount = 1}))
        return error;
    path_ = path;
    stream_ = input_.selectedStream();
    decoder_ = input_.selectedDecoder();
    reader_.emplace(input_.inputFormat.get(), stream_->index, decoder_);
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

namespace {

// MP3 read by the MP3 demuxer: the only input whose frames the index describes as FFmpeg reads them.
bool readsMp3File(const AVFormatContext* format, const AVCodecContext* decoder) {
    return format->iformat && std::strcmp(format->iformat->name, "mp3") == 0 && decoder->codec_id == AV_CODEC_ID_MP3;
}

} // namespace

std::shared_ptr<const Mp3FrameIndex> PeaksInput::indexMp3Frames() const {
    if (!readsMp3File(input_.inputFormat.get(), decoder_))
        return nullptr;
    ff::IoContextPtr pb = ff::openReadFile(path_);
    std::optional<Mp3FrameIndex> index = pb ? Mp3FrameIndex::scan(pb.get()) : std::nullopt;
    return index ? std::make_shared<const Mp3FrameIndex>(std::move(*index)) : nullptr;
}

bool PeaksInput::seekByFrames(std::shared_ptr<const Mp3FrameIndex> frames) {
    if (!frames || !readsMp3File(input_.inputFormat.get(), decoder_) || frames->sampleRate() != sampleRate() ||
        (frames->firstHeader().mono ? 1 : 2) != channels())
        return false;
    packet_ = ff::makePacket();
    feed_ = packet_ ? Mp3FrameFeed::open(path_, std::move(frames)) : nullptr;
    if (!feed_)
        return false;
    feed_->moveTo(0);
    firstWanted_ = 0;
    avcodec_flush_buffers(decoder_);
    drained_ = false;
    return true;
}

namespace {

// A time stamp before any packet of a stream, far from the ends of int64_t so that rescaling it
// cannot overflow.
constexpr int64_t kBelowAnyPacket = -(int64_t(1) << 40);

} // namespace

StepError PeaksInput::seekBefore(int64_t sampleIndex) {
    if (feed_) {
        const int64_t last = std::max<int64_t>(feed_->index().playedSamples() - 1, 0);
        firstWanted_ = feed_->frameOf(std::clamp<int64_t>(sampleIndex, 0, last));
        feed_->moveTo(feed_->settleFrame(firstWanted_));
        avcodec_flush_buffers(decoder_);
        drained_ = false;
        return {};
    }
    const int64_t origin = streamStart(stream_);
    int64_t target = origin;
    if (sampleIndex > 0)
        target += av_rescale_q(sampleIndex, {1, sampleRate()}, stream_->time_base);
    AVFormatContext* format = input_.inputFormat.get();
    // The start time counts from the first played sample; packets a decoder is given only to warm
    // up (MP4 priming) lie before it, and a seek to the start time would skip them. So the start
    // is sought below any packet, where demuxers that allow it go to their first one.
    int ret = sampleIndex <= 0 ? av_seek_frame(format, stream_->index, kBelowAnyPacket, AVSEEK_FLAG_BACKWARD) : -1;
    if (ret < 0)
        ret = av_seek_frame(format, stream_->index, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0)
        return stepFailure(ret, "cannot seek in the file");
    reader_->restart();
    nextStart_ = -1;
    return {};
}

StepError PeaksInput::settleBefore(int64_t sampleIndex, const std::atomic<bool>& cancel, bool& more,
                                   double firstBackSeconds) {
    if (feed_) {
        if (StepError error = seekBefore(sampleIndex))
            return error;
        more = nextFrame(cancel);
        return {};
    }
    const int64_t firstBack = std::llround(sampleRate() * firstBackSeconds);
    for (int attempt = 0;; ++attempt) {
        const int64_t target = attempt >= 3 ? 0 : sampleIndex - (firstBack << (2 * attempt));
        if (StepError error = seekBefore(std::max<int64_t>(target, 0)))
            return error;
        more = nextFrame(cancel);
        if (!more || target <= 0 || (frameHasTime() && frameStart() <= sampleIndex))
            return {};
    }
}

bool PeaksInput::nextFrame(const std::atomic<bool>& cancel) {
    if (feed_)
        return nextIndexedFrame(cancel);
    // A failure (a read error, no memory) ends the reading where the audio could be read;
    // failure() tells it from the end.
    do {
        FrameReader::Result result = reader_->next(frame_.get(), &cancel);
        if (result.status != FrameReader::Status::Frame) {
            if (result.status == FrameReader::Status::Failed)
                failure_ = result.error;
            return false;
        }
    } while (!placeFrame());
    return true;
}

// False for a frame wholly before the recording's first sample (a decoder's warm-up that a seek
// to the start gives again): its samples are no played ones. One that reaches into it keeps only
// what lies after.
bool PeaksInput::placeFrame() {
    const AVFrame* frame = frame_.get();
    const int64_t ts = frame->best_effort_timestamp;
    frameHasTime_ = ts != AV_NOPTS_VALUE;
    int64_t start = nextStart_;
    if (frameHasTime_) {
        const int64_t origin = streamStart(stream_);
        const int64_t fromTime = av_rescale_q_rnd(ts - origin, stream_->time_base, {1, sampleRate()},
                                                  AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Time stamps rounded to a coarse time base wobble around the true start; a gap or a jump
        // larger than that rounding is real and followed.
        const int64_t rounding = av_rescale_q(1, stream_->time_base, {1, sampleRate()}) + 1;
        // FFmpeg's Ogg demuxer guesses a Vorbis packet's length where block sizes switch: once
        // placed, its frames follow on by their samples.
        const bool followsByCount = start >= 0 && decoder_->codec_id == AV_CODEC_ID_VORBIS;
        if (start < 0 || (!followsByCount && std::llabs(fromTime - start) > rounding))
            start = fromTime;
    }
    if (start < 0 && !dropHead(int(std::min<int64_t>(-start, frame->nb_samples))))
        return false;
    frameStart_ = std::max<int64_t>(start, 0);
    nextStart_ = frameStart_ + frame->nb_samples;
    return true;
}

bool PeaksInput::dropHead(int count) {
    AVFrame* frame = frame_.get();
    if (count >= frame->nb_samples || av_frame_make_writable(frame) < 0)
        return false;
    av_samples_copy(frame->extended_data, frame->extended_data, 0, count, frame->nb_samples - count,
                    frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    frame->nb_samples -= count;
    return true;
}

bool PeaksInput::nextIndexedFrame(const std::atomic<bool>& cancel) {
    for (;;) {
        av_frame_unref(frame_.get());
        const int ret = avcodec_receive_frame(decoder_, frame_.get());
        if (ret >= 0) {
            if (placeIndexedFrame())
                return true;
            continue;
        }
        // A refused frame is damage the next packet may decode past; only the end and running
        // out of memory stop here.
        if (ret == AVERROR(ENOMEM))
            failure_ = stepFailure(ret, "cannot decode");
        if (ret == AVERROR_EOF || ret == AVERROR(ENOMEM) || cancel.load(std::memory_order_relaxed))
            return false;
        if (!feedDecoder())
            return false;
    }
}

// Sends the next frame's packet, or the decoder's end after the last frame; false on a read
// error (the peaks end where the audio could be read) or once the end was sent.
bool PeaksInput::feedDecoder() {
    if (drained_)
        return false;
    bool got = false;
    if (StepError error = feed_->read(packet_.get(), got)) {
        failure_ = error;
        return false;
    }
    if (!got) {
        avcodec_send_packet(decoder_, nullptr);
        drained_ = true;
        return true;
    }
    const int ret = avcodec_send_packet(decoder_, packet_.get());
    av_packet_unref(packet_.get());
    if (ret == AVERROR(ENOMEM)) {
        failure_ = stepFailure(ret, "cannot decode");
        return false;
    }
    return true; // a refused packet is skipped
}

// The frame's samples by its number, less those a gapless decoder drops at either end; false
// for a frame that only settles the decoder or holds no sample played.
bool PeaksInput::placeIndexedFrame() {
    AVFrame* frame = frame_.get();
    if (frame->pts == AV_NOPTS_VALUE || frame->pts < firstWanted_ || frame->nb_samples <= 0)
        return false;
    const int64_t start = feed_->firstSampleOf(frame->pts);
    const int64_t played = feed_->index().playedSamples();
    const int64_t from = std::max<int64_t>(start, 0);
    const int64_t to = std::min<int64_t>(start + frame->nb_samples, played);
    if (from >= to || av_frame_make_writable(frame) < 0)
        return false;
    if (from > start)
        av_samples_copy(frame->extended_data, frame->extended_data, 0, int(from - start), int(to - from),
                        frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    frame->nb_samples = int(to - from);
    frameStart_ = from;
    nextStart_ = to;
    frameHasTime_ = true;
    return true;
}
