// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PeaksInput.h"

#include <cstdlib>
extern "C" {
#include <libavutil/mathematics.h>
}

// Must succeed before the other methods are used, since they go through the stream, decoder and
// reader set here.
StepError PeaksInput::open(const std::string& path) {
    if (!frame_)
        return {AVERROR(ENOMEM), "out of memory"};
    // The workers are the parallelism; decoder threads would only compete.
    if (StepError error = openBestAudio(input_, path, {.threadCount = 1}))
        return error;
    stream_ = input_.selectedStream();
    decoder_ = input_.selectedDecoder();
    reader_.emplace(input_.inputFormat.get(), stream_->index, decoder_);
    return {};
}

// Prefers the stream's own duration over the container's, which covers the whole file. A stream
// duration of 2500 in a 1/1000 time base at 44100 Hz gives 110250 samples.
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

// Sample indexes count from the stream's start, while its time stamps may begin elsewhere, so the
// start time is added. With a 1/1000 time base and a start of 1000, sample 48000 at 48000 Hz
// becomes 2000.
StepError PeaksInput::seekBefore(int64_t sampleIndex) {
    const int64_t origin = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    int64_t target = origin;
    if (sampleIndex > 0)
        target += av_rescale_q(sampleIndex, {1, sampleRate()}, stream_->time_base);
    int ret = av_seek_frame(input_.inputFormat.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0)
        return stepFailure(ret, "cannot seek in the file");
    // Restarts the reader for the new position and forgets where the next frame would have
    // followed, so that frame is placed by its time stamp.
    reader_->restart();
    nextStart_ = -1;
    return {};
}

bool PeaksInput::nextFrame(const std::atomic<bool>& cancel) {
    // A failure (a read error, no memory) ends the peaks where the audio could be read.
    if (reader_->next(frame_.get(), &cancel).status != FrameReader::Status::Frame)
        return false;
    placeFrame();
    return true;
}

void PeaksInput::placeFrame() {
    const AVFrame* frame = frame_.get();
    const int64_t ts = frame->best_effort_timestamp;
    frameHasTime_ = ts != AV_NOPTS_VALUE;
    int64_t start = nextStart_;
    if (frameHasTime_) {
        const int64_t origin = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
        const int64_t fromTime = av_rescale_q_rnd(ts - origin, stream_->time_base, {1, sampleRate()},
                                                  AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Time stamps rounded to a coarse time base wobble around the true start; a gap or a jump
        // larger than that rounding is real and followed.
        const int64_t rounding = av_rescale_q(1, stream_->time_base, {1, sampleRate()}) + 1;
        if (start < 0 || std::llabs(fromTime - start) > rounding)
            start = fromTime;
    }
    // With neither a time stamp nor a previous frame, the position falls back to 0.
    frameStart_ = start < 0 ? 0 : start;
    nextStart_ = frameStart_ + frame->nb_samples;
}
