// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PreviewDecoder.h"

#include <cmath>
#include <limits>

#include "engine/ffmpeg/OpenInput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

// Turns the packets of one audio stream into interleaved PCM at a chosen rate, channel count and
// sample format. After open(), setOutputFormat() must succeed before readPcm() can deliver
// anything; seek() may come between reads. Each read pulls decoded frames, passes them through the
// resampler and trims what lies before the last seek target, until some PCM remains. seekTarget_
// carries that target from seek() to the reads that follow. At the end of the stream the resampler
// is emptied once before the end is reported.
int PcmFormat::bytesPerFrame() const
{
    if (sampleFormat == AV_SAMPLE_FMT_NONE)
        return 0;
    return channels * av_get_bytes_per_sample(sampleFormat);
}

std::unique_ptr<PreviewDecoder> PreviewDecoder::open(const std::string& path, std::string& error)
{
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<PreviewDecoder> decoder(new PreviewDecoder);
    if (!decoder->frame_) {
        error = "out of memory";
        return nullptr;
    }
    if (StepError failure = openBestAudio(decoder->input_, path)) {
        error = path + ": " + failure.reason;
        return nullptr;
    }
    // format_ is borrowed from input_, which is declared first among the members and so is
    // destroyed last.
    decoder->format_ = decoder->input_.inputFormat.get();
    decoder->codec_ = decoder->input_.selectedDecoder();
    decoder->streamIndex_ = decoder->input_.selectedAudioStream;
    decoder->reader_.emplace(decoder->format_, decoder->streamIndex_, decoder->codec_);
    // Some files give a channel count without saying which speaker each channel is for. The
    // default layout for that count fills the gap, such as stereo for 2, before the resampler is
    // set up from it.
    if (decoder->codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&decoder->codec_->ch_layout, decoder->codec_->ch_layout.nb_channels);
    return decoder;
}

double PreviewDecoder::duration() const
{
    // The container's duration is in microseconds, so 5400000 gives 5.4 s. The stream's own
    // duration, used when the container has none, is in the stream's time base instead.
    if (format_->duration != AV_NOPTS_VALUE && format_->duration >= 0)
        return double(format_->duration) / AV_TIME_BASE;
    const AVStream* stream = format_->streams[streamIndex_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0)
        return stream->duration * av_q2d(stream->time_base);
    // Callers test for this with std::isfinite() and then leave out the upper limit on positions.
    return std::numeric_limits<double>::quiet_NaN();
}

PcmFormat PreviewDecoder::sourceFormat() const
{
    return {codec_->sample_rate, codec_->ch_layout.nb_channels, AV_SAMPLE_FMT_S16};
}

bool PreviewDecoder::setOutputFormat(const PcmFormat& format, std::string& error)
{
    // Planar formats are refused because convert() hands the resampler a single output buffer and
    // counts in interleaved frames.
    if (!format.isValid() || av_sample_fmt_is_planar(format.sampleFormat)) {
        error = "unusable output format";
        return false;
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, format.channels);
    SwrContext* raw = nullptr;
    int ret = swr_alloc_set_opts2(&raw, &outLayout, format.sampleFormat, format.sampleRate,
                                  &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    // The resampler context holds its own copy of the layout, so the local one can be released at
    // once.
    av_channel_layout_uninit(&outLayout);
    ff::SwrPtr swr(raw);
    if (ret >= 0)
        ret = swr_init(swr.get());
    if (ret < 0) {
        error = "cannot set up the resampler: " + ff::errorText(ret);
        return false;
    }
    // Both members change only after success, so a failed call leaves the earlier resampler and
    // its matching format in use.
    swr_ = std::move(swr);
    output_ = format;
    return true;
}

// Seconds count from the stream's start time, so seek targets and the frames' times agree.
int64_t PreviewDecoder::startTimestamp() const
{
    const AVStream* stream = format_->streams[streamIndex_];
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

double PreviewDecoder::secondsOf(int64_t timestamp) const
{
    // With a time base of 1/48000 and a start time of 1000, timestamp 49000 is 1 s.
    return (timestamp - startTimestamp()) * av_q2d(format_->streams[streamIndex_]->time_base);
}

bool PreviewDecoder::seek(double seconds, std::string& error)
{
    const AVStream* stream = format_->streams[streamIndex_];
    // The inverse of secondsOf(): 2.5 s at a time base of 1/44100 is 110250 ticks after the start
    // time.
    const int64_t target = startTimestamp() + int64_t(std::llround(seconds / av_q2d(stream->time_base)));
    // The last key point at or before the target; the samples up to it are dropped after decoding.
    int ret = avformat_seek_file(format_, streamIndex_, INT64_MIN, target, target, 0);
    if (ret < 0)
        ret = av_seek_frame(format_, streamIndex_, target, AVSEEK_FLAG_BACKWARD);
    reader_->restart();
    // After an earlier end of file the flag is still set; left so, the resampler's tail would be
    // missing the next time the end is reached.
    resamplerDrained_ = false;
    // A seek to the very beginning has nothing to drop, so trimming stays off.
    seekTarget_ = seconds > 0 ? seconds : -1;
    if (swr_)
        swr_init(swr_.get()); // forgets the samples buffered for the old position
    if (ret < 0) {
        error = "cannot seek: " + ff::errorText(ret);
        return false;
    }
    return true;
}

PreviewDecoder::Status PreviewDecoder::readPcm(std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    for (;;) {
        const Status received = receiveFrame(error);
        if (received == Status::Ok) {
            if (!convert(frame_.get(), out, error))
                return Status::Error;
            dropBeforeSeekTarget(frame_.get(), out);
            av_frame_unref(frame_.get());
            if (!out.empty())
                return Status::Ok;
            // A frame can yield nothing, either because it lies wholly before the seek target or
            // because the resampler is still holding its samples. Returning Ok with no data would
            // break the promise to the caller, so the next frame is tried.
            continue;
        }
        if (received == Status::Error)
            return Status::Error;
        // EndOfFile of the decoder: what the resampler still holds is the last of the audio.
        if (!resamplerDrained_) {
            // Set before converting, so the call after the tail was delivered goes straight to
            // EndOfFile.
            resamplerDrained_ = true;
            if (!convert(nullptr, out, error))
                return Status::Error;
            if (!out.empty())
                return Status::Ok;
        }
        return Status::EndOfFile;
    }
}

// One decoded frame into frame_ (Ok), the decoder's end (EndOfFile), or a failure.
PreviewDecoder::Status PreviewDecoder::receiveFrame(std::string& error)
{
    const FrameReader::Result result = reader_->next(frame_.get());
    switch (result.status) {
    case FrameReader::Status::Frame:
        return Status::Ok;
    case FrameReader::Status::End:
        return Status::EndOfFile;
    case FrameReader::Status::Failed:
        break;
    }
    error = result.error.reason;
    return Status::Error;
}

// Appends the converted samples of `frame` (null drains the resampler) to `out`.
bool PreviewDecoder::convert(const AVFrame* frame, std::vector<uint8_t>& out, std::string& error)
{
    if (!swr_) {
        error = "no output format set";
        return false;
    }
    const int inSamples = frame ? frame->nb_samples : 0;
    // This is an upper bound that includes samples the resampler still holds. The buffer grows to
    // the bound and is cut to the real count afterwards: with 4-byte frames, a bound of 1200 and
    // 1114 converted, 4800 bytes shrink to 4456.
    const int capacity = swr_get_out_samples(swr_.get(), inSamples);
    if (capacity <= 0)
        return true;
    const size_t before = out.size();
    const int bytesPerFrame = output_.bytesPerFrame();
    out.resize(before + size_t(capacity) * bytesPerFrame);
    // Taken after the resize, which may move the vector's storage.
    uint8_t* target = out.data() + before;
    const int converted = swr_convert(swr_.get(), &target, capacity,
                                      frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                      inSamples);
    if (converted < 0) {
        out.resize(before);
        error = "cannot convert samples: " + ff::errorText(converted);
        return false;
    }
    out.resize(before + size_t(converted) * bytesPerFrame);
    return true;
}

void PreviewDecoder::dropBeforeSeekTarget(const AVFrame* frame, std::vector<uint8_t>& out)
{
    if (seekTarget_ < 0)
        return;
    // A frame without a time cannot be placed against the target, so trimming is given up and the
    // audio is kept from here.
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE) {
        seekTarget_ = -1;
        return;
    }
    const double frameStart = secondsOf(frame->best_effort_timestamp);
    const int bytesPerFrame = output_.bytesPerFrame();
    const int64_t frames = int64_t(out.size()) / bytesPerFrame;
    // For a target of 2.5 s, a frame starting at 2.484375 s and a rate of 48000, skip is 750; of
    // 1024 frames the last 274 stay. A frame starting after the target gives a negative skip and
    // stays whole.
    const int64_t skip = int64_t((seekTarget_ - frameStart) * output_.sampleRate);
    if (skip >= frames) {
        // The target lies beyond this block, so seekTarget_ stays set for the next one.
        out.clear();
        return;
    }
    if (skip > 0)
        out.erase(out.begin(), out.begin() + skip * bytesPerFrame);
    seekTarget_ = -1;
}
