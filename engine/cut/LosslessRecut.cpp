// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/LosslessRecut.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/ffmpeg/ReceivePackets.h"
#include "engine/cut/Mp4GaplessEdit.h"
#include "engine/cut/StreamCopier.h"
#include "engine/gain/SampleScaling.h"

// Tells whether decoding and encoding again gives back the same samples. FFmpeg numbers its PCM
// codecs in a run, so a range test covers them, and variants with companded or specially packed
// samples are ruled out by name.
bool LosslessRecut::isLossless(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_ALAC:
    case AV_CODEC_ID_WAVPACK:
        return true;
    default:
        return id >= AV_CODEC_ID_PCM_S16LE && id <= AV_CODEC_ID_PCM_F24LE && id != AV_CODEC_ID_PCM_MULAW &&
               id != AV_CODEC_ID_PCM_ALAW && id != AV_CODEC_ID_PCM_DVD && id != AV_CODEC_ID_PCM_BLURAY &&
               id != AV_CODEC_ID_PCM_LXF && id != AV_CODEC_ID_PCM_ZORK && id != AV_CODEC_ID_PCM_SGA &&
               id != AV_CODEC_ID_PCM_VIDC;
    }
}

namespace {

// An encoder that lists no formats counts as not taking the format, so appliesTo() turns it down.
// The list ends with AV_SAMPLE_FMT_NONE.
bool takesFormat(const AVCodec* encoder, AVSampleFormat format) {
    if (!encoder->sample_fmts)
        return false;
    for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == format)
            return true;
    return false;
}

bool takesRate(const AVCodec* encoder, int rate) {
    // Here a missing list means no restriction, the opposite of takesFormat(). A list that exists
    // ends with 0.
    if (!encoder->supported_samplerates)
        return true;
    for (const int* r = encoder->supported_samplerates; *r != 0; ++r)
        if (*r == rate)
            return true;
    return false;
}

// The decoder's own sample format where the encoder takes it, else the encoder's first.
AVSampleFormat encoderFormat(const AVCodec* encoder, AVSampleFormat decoded) {
    // If a decoder gives planar floats and the encoder lists only 16-bit samples, the 16-bit
    // format is chosen and setUp() adds a converter. Without a list the decoder's format is kept
    // and avcodec_open2() has the last word.
    return takesFormat(encoder, decoded) || !encoder->sample_fmts ? decoded : encoder->sample_fmts[0];
}

// Encoders that take any frame size get this many samples per frame.
constexpr int kVariableFrameSamples = 4096;

} // namespace

// The strict test: a lossless codec whose encoder takes the decoder's format as it is, so no
// conversion comes between. The container must answer exactly 1, because a negative answer means
// it cannot tell.
bool LosslessRecut::appliesTo(const AVStream* in, const AVCodecContext* decoder, const AVFormatContext* output) {
    const AVCodecID id = in->codecpar->codec_id;
    if (!decoder || !isLossless(id) || in->codecpar->sample_rate <= 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(id);
    return encoder && takesFormat(encoder, decoder->sample_fmt) &&
           avformat_query_codec(output->oformat, id, FF_COMPLIANCE_NORMAL) == 1;
}

// Lossy audio in MP4 starts with the encoder's priming, which the edit list skips; whole
// samples in the edit need the movie to count time in the track's units.
StepError LosslessRecut::useGaplessMp4(AVFormatContext* output) {
    const std::string name = output->oformat->name;
    gaplessMp4_ = name == "mp4" || name == "ipod" || name == "mov";
    if (!gaplessMp4_)
        return {};
    // At 44100 Hz one tick of the movie clock is then one sample, while a millisecond tick would
    // span 44.1 samples and could not mark a sample-exact edge. Both are muxer options, so they
    // must be set before the header is written.
    int ret = av_opt_set_int(output->priv_data, "movie_timescale", decoder_->sample_rate, 0);
    if (ret >= 0)
        ret = av_opt_set_int(output->priv_data, "use_editlist", 1, 0);
    return ret < 0 ? stepFailure(ret, "cannot set up the edit list") : StepError{};
}

std::string LosslessRecut::encodingText() const {
    std::string text = encoder_ && encoder_->codec ? encoder_->codec->name : "";
    // Rounded to the nearest kilobit: 127600 gives 128.
    if (encoder_ && encoder_->bit_rate > 0)
        text += " at " + std::to_string((encoder_->bit_rate + 500) / 1000) + " kbit/s";
    return text;
}

// Call it after finish(), since the kept samples and the packets' total length are complete only
// once the encoder is drained. It does nothing for lossless codecs or other containers.
StepError LosslessRecut::finishFile(const std::string& path) const {
    if (!gaplessMp4_)
        return {};
    return writeGaplessEdit(path, {encoder_->initial_padding, kept_, packetSamples_});
}

// Looser than appliesTo(): the codec may be lossy and the decoder's format may differ, as setUp()
// converts it. The encoder must list its formats so that there is one to convert to, and must take
// the rate, because nothing here resamples.
bool LosslessRecut::encodesAgain(const AVStream* in, const AVCodecContext* decoder, const AVFormatContext* output) {
    const AVCodecID id = in->codecpar->codec_id;
    if (!decoder || decoder->sample_rate <= 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(id);
    return encoder && encoder->sample_fmts && takesRate(encoder, decoder->sample_rate) &&
           avformat_query_codec(output->oformat, id, FF_COMPLIANCE_NORMAL) == 1;
}

// Opens an encoder of the input's own codec and adds its stream to the output, so it must run
// before the output's header is written. The decoder stays owned by the input's slot and must
// outlive its use here.
StepError LosslessRecut::setUp(InputState& input, int stream, AVFormatContext* output) {
    output_ = output;
    const AVStream* in = input.inputFormat->streams[stream];
    inTimeBase_ = in->time_base;
    decoder_ = input.streamSlots[stream].decoder.get();
    // Remembered apart from the encoder's settings, which can differ after a conversion;
    // continueWith() compares the next input with these.
    sourceFormat_ = decoder_->sample_fmt;
    sourceBits_ = decoder_->bits_per_raw_sample;
    frame_ = ff::makeFrame();
    packet_ = ff::makePacket();
    const AVCodec* codec = avcodec_find_encoder(in->codecpar->codec_id);
    encoder_.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!frame_ || !packet_ || !encoder_)
        return {AVERROR(ENOMEM), "cannot allocate the lossless encoder"};
    AVCodecContext* enc = encoder_.get();
    enc->sample_fmt = encoderFormat(codec, decoder_->sample_fmt);
    enc->sample_rate = decoder_->sample_rate;
    enc->bits_per_raw_sample = decoder_->bits_per_raw_sample;
    if (!isLossless(codec->id)) {
        enc->bits_per_raw_sample = 0;
        // Falls back to the container's overall rate when the stream states none.
        enc->bit_rate = in->codecpar->bit_rate > 0 ? in->codecpar->bit_rate : input.inputFormat->bit_rate;
        if (StepError error = useGaplessMp4(output))
            return error;
    }
    enc->time_base = AVRational{1, decoder_->sample_rate};
    if (int ret = av_channel_layout_copy(&enc->ch_layout, &decoder_->ch_layout); ret < 0)
        return stepFailure(ret, "cannot set up the lossless encoder");
    // Set before the encoder is opened, because opening is when it puts its header into the
    // extradata, which the stream's parameters then copy.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int ret = avcodec_open2(enc, codec, nullptr); ret < 0)
        return stepFailure(ret, "cannot open the lossless encoder");
    AVStream* out = avformat_new_stream(output, nullptr);
    if (!out)
        return {AVERROR(ENOMEM), "cannot create an output stream"};
    if (int ret = avcodec_parameters_from_context(out->codecpar, enc); ret < 0)
        return stepFailure(ret, "cannot describe the output stream");
    out->time_base = enc->time_base;
    outIndex_ = out->index;
    input.streamSlots[stream].outIndex = out->index;
    const bool anySize = enc->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // A codec with a fixed frame of 1024 samples gets 1024; one that reports 0, as PCM does, gets
    // 4096.
    frameSize_ = anySize ? kVariableFrameSamples : enc->frame_size;
    // The size is only a start, as the FIFO grows when more is written to it.
    fifo_.reset(av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, frameSize_));
    if (!fifo_)
        return {AVERROR(ENOMEM), "cannot allocate the sample FIFO"};
    if (enc->sample_fmt == decoder_->sample_fmt)
        return {};
    SwrContext* converter = nullptr;
    int ret = swr_alloc_set_opts2(&converter, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &decoder_->ch_layout,
                                  decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
    // Owned from here on, so it is freed even when the steps below fail.
    converter_.reset(converter);
    if (ret >= 0)
        ret = swr_init(converter);
    converted_ = ff::makeFrame();
    if (ret < 0 || !converted_)
        return stepFailure(ret < 0 ? ret : AVERROR(ENOMEM), "cannot convert the samples for the encoder");
    return {};
}

// Windows are half-open, [start, end), in samples at the encoder's rate on the input's own
// timeline.
void LosslessRecut::setWindow(int64_t start, int64_t end) { setWindows({{start, end}}); }

// Windows must be in ascending order: keep() queues parts in list order and takes the last
// window's end as the end of reading. Setting them also clears the end mark left by endInput(), so
// an input added with continueWith() needs its own windows. An empty list finishes at once.
void LosslessRecut::setWindows(std::vector<Window> windows) {
    windows_ = std::move(windows);
    reachedEnd_ = windows_.empty();
}

// Lets another input follow in the same output stream. The FIFO, the encoder and the sample counts
// carry on, so an encoder frame can span the join and no padding falls between the two inputs.
StepError LosslessRecut::continueWith(InputState& input, int stream) {
    const AVStream* in = input.inputFormat->streams[stream];
    const AVCodecContext* decoder = input.streamSlots[stream].decoder.get();
    const AVCodecContext* enc = encoder_.get();
    // The converter and the encoder were set up for the first input's format, so a difference here
    // would make queue() misread the samples.
    if (!decoder || in->codecpar->codec_id != enc->codec_id || decoder->sample_fmt != sourceFormat_ ||
        decoder->sample_rate != enc->sample_rate || decoder->bits_per_raw_sample != sourceBits_ ||
        av_channel_layout_compare(&decoder->ch_layout, &enc->ch_layout) != 0)
        return {AVERROR(EINVAL), "the file's audio differs from the first file's (codec, rate, channels or "
                                 "sample format); it cannot follow on without being converted"};
    inTimeBase_ = in->time_base;
    decoder_ = input.streamSlots[stream].decoder.get();
    input.streamSlots[stream].outIndex = outIndex_;
    // The old input's position means nothing on the new timeline; an untimed first frame is placed
    // at the new window's start.
    nextSample_ = AV_NOPTS_VALUE;
    return {};
}

StepResult LosslessRecut::take(const AVPacket* packet) {
    if (reachedEnd_)
        return StepResult::finished();
    return decode(packet);
}

// A packet (null drains the decoder); a packet the decoder refuses is damaged input, and the
// frames around it still count.
StepResult LosslessRecut::decode(const AVPacket* packet) {
    return decodePacket(decoder_, packet, frame_.get(), [this](const AVFrame* frame) { return keep(frame); });
}

// Queues the parts of a decoded frame that lie inside the windows.
StepResult LosslessRecut::keep(const AVFrame* frame) {
    const int rate = encoder_->sample_rate;
    int64_t at = frame->best_effort_timestamp;
    // Brings the time stamp to samples: 5000 in a 1/1000 time base at 48000 Hz is sample 240000.
    // Without a stamp the frame follows the one before it.
    at = at != AV_NOPTS_VALUE ? av_rescale_q(at, inTimeBase_, AVRational{1, rate}) : nextSample_;
    if (at == AV_NOPTS_VALUE)
        at = windows_.empty() ? 0 : windows_.front().start;
    nextSample_ = at + frame->nb_samples;
    for (const Window& window : windows_) {
        // A frame covering samples 4096 to 8192 and a window from 5000 to 9000 share 5000 to 8192,
        // which queues 3192 samples from offset 904. One frame can feed several windows.
        const int64_t from = std::max(at, window.start), to = std::min(nextSample_, window.end);
        if (to > from)
            if (StepError error = queue(frame, int(from - at), int(to - from)))
                return error;
    }
    // Reading stops once the last window's end is passed, which spares decoding the rest of the
    // input.
    reachedEnd_ = windows_.empty() || nextSample_ >= windows_.back().end;
    return reachedEnd_ ? StepResult::finished() : StepResult();
}

// Samples [offset, offset + count) of the frame to the encoder's FIFO; whole encoder frames go on.
StepError LosslessRecut::queue(const AVFrame* frame, int offset, int count) {
    const auto decoded = AVSampleFormat(frame->format);
    const int bytes = av_get_bytes_per_sample(decoded);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(decoded);
    // Room for 64 planes; the check below keeps planar audio with more channels from running past
    // the array.
    uint8_t* planes[AV_NUM_DATA_POINTERS * 8] = {};
    const int planeCount = planar ? channels : 1;
    if (planeCount > int(std::size(planes)))
        return {AVERROR_PATCHWELCOME, "too many channels"};
    for (int p = 0; p < planeCount; ++p)
        planes[p] = frame->extended_data[p] + size_t(offset) * bytes * (planar ? 1 : channels);
    if (StepError error = queueConverted(planes, count))
        return error;
    kept_ += count;
    // One decoded frame can fill several encoder frames: 4096 samples make four of 1024. A
    // remainder waits in the FIFO for the next frame, the next input or finish().
    while (av_audio_fifo_size(fifo_.get()) >= frameSize_)
        if (StepError error = encodeFromFifo(frameSize_))
            return error;
    return {};
}

// Queues samples in the decoder's format, converted first where the encoder takes another
// (at the same rate, so every sample comes out at once).
StepError LosslessRecut::queueConverted(uint8_t** planes, int count) {
    uint8_t** data = planes;
    if (converter_) {
        // The old buffer is released first because av_frame_get_buffer() needs a clean frame, and
        // the new one is sized for this count.
        av_frame_unref(converted_.get());
        converted_->format = encoder_->sample_fmt;
        converted_->nb_samples = count;
        int ret = av_channel_layout_copy(&converted_->ch_layout, &encoder_->ch_layout);
        if (ret >= 0)
            ret = av_frame_get_buffer(converted_.get(), 0);
        if (ret >= 0)
            ret = swr_convert(converter_.get(), converted_->extended_data, count, const_cast<const uint8_t**>(planes), count);
        // Fewer samples than went in is an error too, since the kept count and the cut's length
        // would no longer agree with what was queued.
        if (ret != count)
            return stepFailure(ret < 0 ? ret : AVERROR_BUG, "cannot convert the samples for the encoder");
        data = converted_->extended_data;
    }
    if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(data), count) < count)
        return {AVERROR(ENOMEM), "cannot queue samples for the encoder"};
    return {};
}

// Drains the decoder so that frames it still holds reach the windows. If the last window is
// already full there is nothing left to keep and draining is skipped. The FIFO is left alone, so
// another input can follow.
StepError LosslessRecut::endInput() {
    if (reachedEnd_)
        return {};
    StepError error = decode(nullptr).error;
    reachedEnd_ = true; // a drained decoder takes nothing more
    return error;
}

StepError LosslessRecut::finish() {
    if (StepError error = endInput())
        return error;
    // The queue holds less than a full frame after normal work, so the last encoder frame is
    // usually a short one.
    while (int left = av_audio_fifo_size(fifo_.get()))
        if (StepError error = encodeFromFifo(std::min(left, frameSize_)))
            return error;
    // A null frame makes the encoder give out the packets it still holds; after it no more samples
    // can be sent.
    return sendFrame(nullptr);
}

StepError LosslessRecut::encodeFromFifo(int samples) {
    ff::FramePtr frame = ff::makeFrame();
    if (!frame)
        return {AVERROR(ENOMEM), "out of memory"};
    // Sample count, format and layout must be set before av_frame_get_buffer(), which works out
    // the buffer size from them.
    frame->nb_samples = samples;
    frame->format = encoder_->sample_fmt;
    frame->sample_rate = encoder_->sample_rate;
    int ret = av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
    if (ret >= 0)
        ret = av_frame_get_buffer(frame.get(), 0);
    if (ret < 0)
        return stepFailure(ret, "cannot allocate an encoder frame");
    if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), samples) < samples)
        return {AVERROR(EIO), "cannot read samples from the FIFO"};
    // The position is passed before it moves on, so it is that of the frame's first sample in the
    // output, counted across windows and inputs.
    clipped_ += scaleSamples(frame.get(), encoder_->bits_per_raw_sample, level_, encoded_);
    // The encoder's time base is one sample, so the running count serves as the time stamp and the
    // output has no gaps where windows or inputs meet.
    frame->pts = encoded_;
    encoded_ += samples;
    return sendFrame(frame.get());
}

// Unlike a lossy re-encode, a refused frame is a failure: the cut would miss samples.
StepError LosslessRecut::sendFrame(const AVFrame* frame) {
    int ret = avcodec_send_frame(encoder_.get(), frame);
    if (ret < 0)
        return stepFailure(ret, "cannot encode the cut");
    return receivePackets(encoder_.get(), packet_.get(), "cannot encode the cut", [this](AVPacket* packet) {
        packetSamples_ += packet->duration; // in samples, before the rescale
        // The muxer may choose another time base when it writes its header, so the stream's
        // present one is read for each packet.
        av_packet_rescale_ts(packet, encoder_->time_base, output_->streams[outIndex_]->time_base);
        packet->stream_index = outIndex_;
        // The muxer takes over the packet's data and leaves the packet blank, so its duration has
        // to be counted before this call.
        const int written = av_interleaved_write_frame(output_, packet);
        return written < 0 ? stepFailure(written, "cannot write the output") : StepError{};
    });
}
