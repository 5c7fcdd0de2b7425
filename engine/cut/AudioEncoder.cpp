// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/AudioEncoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}
#include "engine/ConversionContext.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/ffmpeg/ReceivePackets.h"

namespace {

// Encoders without a fixed frame size take any number of samples; this is how many per frame.
constexpr int kVariableFrameSamples = 1152;


// Fills in the encoder's fields, all of which must be set before avcodec_open2.
void applySettings(AVCodecContext* enc, const AVCodec* codec, const ConversionContext& ctx,
                   const AVFormatContext* output) {
    enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    enc->codec_type = AVMEDIA_TYPE_AUDIO;
    // One tick per sample, so time stamps are plain sample counts. The fallback to 1 avoids a zero
    // denominator.
    enc->time_base = AVRational{1, ctx.audioSampleRate > 0 ? ctx.audioSampleRate : 1};
    enc->bit_rate = ctx.audioBitRate;
    enc->sample_rate = ctx.audioSampleRate;
    // These two take planar float whatever format the encoder lists first.
    if (codec->id == AV_CODEC_ID_AAC || codec->id == AV_CODEC_ID_MP3)
        enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_uninit(&enc->ch_layout);
    av_channel_layout_default(&enc->ch_layout, ctx.audioChannels);
    // Such containers keep the codec's headers once in the file header, not in the packets.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    enc->thread_count = 4;
}

} // namespace

// Adds a stream to the output, opens the encoder for it and creates the FIFO that cuts incoming
// samples into encoder frames. The order matters: the stream's parameters and the frame size are
// taken from the encoder once it is open.
StepError AudioEncoder::open(const ConversionContext& ctx, AVFormatContext* output) {
    output_ = output;
    packet_ = ff::makePacket();
    if (!packet_)
        return {AVERROR(ENOMEM), "out of memory"};
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream)
        return {AVERROR(ENOMEM), "cannot create the output audio stream"};
    audioOutStream_ = stream->index;
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(ctx.audioCodecId));
    if (!codec)
        return {AVERROR_ENCODER_NOT_FOUND, "no encoder for the output codec"};
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_)
        return {AVERROR(ENOMEM), "cannot allocate the encoder"};
    applySettings(encoder_.get(), codec, ctx, output);
    AVDictionary* rawOptions = nullptr;
    int ret = av_dict_set(&rawOptions, "preset", "veryfast", 0);
    if (ret >= 0)
        ret = avcodec_open2(encoder_.get(), codec, &rawOptions);
    // avcodec_open2 leaves the options it did not use in the dictionary, for example when an
    // encoder has no preset. Taking ownership here frees them on every path below.
    ff::DictionaryPtr unusedOptions(rawOptions);
    if (ret < 0)
        return stepFailure(ret, "cannot open the encoder");
    ret = avcodec_parameters_from_context(stream->codecpar, encoder_.get());
    if (ret < 0)
        return stepFailure(ret, "cannot describe the output stream");
    stream->time_base = encoder_->time_base;
    frameSize_ = encoder_->frame_size > 0 ? encoder_->frame_size : kVariableFrameSamples;
    // frameSize_ is only the starting size, as the FIFO grows when more is written.
    fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, encoder_->ch_layout.nb_channels, frameSize_));
    if (!fifo_)
        return {AVERROR(ENOMEM), "cannot allocate the sample FIFO"};
    return {};
}

// av_frame_get_buffer works out the buffer size from the sample count, format and channel layout,
// so these are set first.
int AudioEncoder::prepareFrame(AVFrame* frame, int samples) const {
    frame->nb_samples = samples;
    frame->format = encoder_->sample_fmt;
    frame->sample_rate = encoder_->sample_rate;
    int ret = av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
    if (ret < 0)
        return ret;
    return av_frame_get_buffer(frame, 0);
}

// Takes samples already in the encoder's format and channel layout. Full frames go out at once and
// the rest waits: with frames of 1024, a write of 1500 encodes one and keeps 476, and a further
// 600 makes 1076, which encodes one more and keeps 52.
StepError AudioEncoder::write(uint8_t* const* data, int samples) {
    if (samples <= 0)
        return {};
    int written = av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(data)), samples);
    if (written < samples)
        return {written < 0 ? written : AVERROR(ENOMEM), "cannot queue samples for the encoder"};
    while (av_audio_fifo_size(fifo_.get()) >= frameSize_) {
        if (StepError error = encodeFromFifo(frameSize_))
            return error;
    }
    return {};
}

// Encodes what is left in the FIFO, then drains the encoder. The flag is set before the work, so a
// second call does nothing even if the first one failed, and the encoder is not drained twice.
StepError AudioEncoder::finish() {
    if (finished_ || !encoder_)
        return {};
    finished_ = true;
    while (int left = av_audio_fifo_size(fifo_.get())) {
        if (StepError error = encodeFromFifo(std::min(left, frameSize_)))
            return error;
    }
    return sendFrame(nullptr); // drains the samples the encoder still holds
}

StepError AudioEncoder::encodeFromFifo(int samples) {
    ff::FramePtr frame = ff::makeFrame();
    if (!frame)
        return {AVERROR(ENOMEM), "out of memory"};
    // Encoders that need whole frames get the last short one padded with silence.
    const bool padded = samples < frameSize_ && encoder_->frame_size > 0 &&
                        !(encoder_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    if (int ret = prepareFrame(frame.get(), padded ? frameSize_ : samples); ret < 0)
        return stepFailure(ret, "cannot allocate an encoder frame");
    if (padded) {
        // Silence fills the whole frame first and the read below overwrites its beginning. With
        // 300 samples left and frames of 1024, the last 724 stay silent.
        int ret = av_samples_set_silence(frame->data, 0, frameSize_, frame->ch_layout.nb_channels,
                                         encoder_->sample_fmt);
        if (ret < 0)
            return stepFailure(ret, "cannot pad the last encoder frame");
    }
    if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), samples) < samples)
        return {AVERROR(EIO), "cannot read samples from the FIFO"};
    frame->pts = nextPts_;
    // Counts the padding too, since the encoder receives the full frame.
    nextPts_ += frame->nb_samples;
    return sendFrame(frame.get());
}

// A null frame tells the encoder that no more input follows. Packets that are ready after either
// kind of call go to writePacket.
StepError AudioEncoder::sendFrame(AVFrame* frame) {
    int ret = avcodec_send_frame(encoder_.get(), frame);
    if (ret < 0 && frame)
        return {}; // a frame the encoder refuses is dropped, as a bad input packet would be
    if (ret < 0)
        return stepFailure(ret, "cannot drain the encoder");
    return receivePackets(encoder_.get(), packet_.get(), "cannot encode audio",
                          [this](AVPacket* packet) { return writePacket(packet); });
}

StepError AudioEncoder::writePacket(AVPacket* packet) {
    const AVStream* stream = output_->streams[audioOutStream_];
    // The muxer may pick another time base for the stream than the one requested in open(), so the
    // packet is converted to the one in force.
    av_packet_rescale_ts(packet, encoder_->time_base, stream->time_base);
    packet->stream_index = audioOutStream_;
    // A packet without a duration is taken as one full frame, because a zero would give the next
    // packet the same time stamp.
    if (packet->duration <= 0)
        packet->duration = av_rescale_q(frameSize_, encoder_->time_base, stream->time_base);
    // The running sum of durations keeps the output's time line continuous from 0.
    packet->pts = packet->dts = joinOffset_;
    // The encoder's own time stamps are replaced: with a 1/48000 time base and 1024 samples per
    // packet, packets start at 0, 1024 and 2048.
    joinOffset_ += packet->duration;
    // The start of this packet in seconds.
    position_ = packet->pts * av_q2d(stream->time_base);
    // The call takes over the packet's data and leaves it blank, so its duration and time stamp
    // are read before it.
    int ret = av_interleaved_write_frame(output_, packet);
    if (ret < 0)
        return stepFailure(ret, "cannot write the output");
    return {};
}
