// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/probe/MediaProbe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "engine/probe/DataLength.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/probe/PlayedLength.h"

namespace {

bool isPcmCodec(AVCodecID codec) { return codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT; }

bool hasMp3Extension(const std::string& path) {
    auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "mp3";
}

void noteMislabelledMp3(ConversionContext* ctx, AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_AAC: ctx->mp3HoldsAac = 1; break;
    case AV_CODEC_ID_MP2: ctx->mp3HoldsMp2 = 1; break;
    case AV_CODEC_ID_PCM_S16LE: ctx->mp3HoldsPcm = 1; break;
    case AV_CODEC_ID_FLAC: ctx->mp3HoldsFlac = 1; break;
    default: break;
    }
}

// Opens the decoder of an audio or video stream so its parameters are known; keeps the audio ones.
// Streams of other types get a decoder context that is not opened.
int setUpProbeDecoder(ConversionContext* ctx, ff::CodecContextPtr& decoder, const AVCodec* codec,
                      AVFormatContext* format, AVStream* stream) {
    const AVMediaType type = stream->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)
        return fillDecoder(decoder, stream, codec).code;
    DecoderSetup setup;
    if (type == AVMEDIA_TYPE_VIDEO)
        setup.framerate = av_guess_frame_rate(format, stream, nullptr);
    if (StepError error = openDecoder(decoder, codec, stream, setup))
        return error.code;
    if (decoder->codec_type == AVMEDIA_TYPE_AUDIO) {
        // A rate derived from a damaged length can pass what an int holds, and must not wrap.
        ctx->audioBitRate = static_cast<int32_t>(std::clamp<int64_t>(decoder->bit_rate, 0, INT32_MAX));
        ctx->audioSampleRate = decoder->sample_rate;
        ctx->audioChannels = decoder->ch_layout.nb_channels;
    }
    return 0;
}

struct StreamsSeen {
    int error = 0;          // negative when a decoder cannot be set up
    bool sawVideo = false;  // a video stream other than a cover picture
};

// Works through every stream, recording the audio parameters and what the file holds.
StreamsSeen probeStreams(ConversionContext* ctx, InputState& input) {
    StreamsSeen seen;
    AVFormatContext* format = input.inputFormat.get();
    const bool mp3Name = hasMp3Extension(ctx->probePath);
    for (unsigned s = 0; s < format->nb_streams; ++s) {
        AVStream* stream = format->streams[s];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_id == AV_CODEC_ID_MJPEG || par->codec_id == AV_CODEC_ID_PNG ||
            par->codec_id == AV_CODEC_ID_DVD_NAV || par->codec_type == AVMEDIA_TYPE_SUBTITLE)
            continue;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO)
            seen.sawVideo = true;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            continue;
        ff::CodecContextPtr decoder;
        if ((seen.error = setUpProbeDecoder(ctx, decoder, codec, format, stream)) < 0)
            return seen;
        const AVCodecID codecId = decoder->codec_id;
        if (decoder->codec_type == AVMEDIA_TYPE_AUDIO && input.selectedAudioStream < 0)
            input.selectedAudioStream = static_cast<int>(s);
        input.streamSlots[s].decoder = std::move(decoder);
        ctx->probedStartOffset = 0;
        ctx->probedDuration = playedLength(format);
        if (mp3Name)
            noteMislabelledMp3(ctx, codecId);
    }
    return seen;
}

// The length is what the data holds where the header says otherwise (DataLength.h); the bit
// rate FFmpeg derived from a damaged length is then taken from the file's size instead.
void measureByData(ConversionContext* ctx, const InputState& input) {
    const int s = input.selectedAudioStream;
    const AVCodecContext* decoder = input.selectedDecoder();
    if (s < 0 || !decoder || decoder->sample_rate <= 0)
        return;
    const AVFormatContext* format = input.inputFormat.get();
    const int64_t claimed = ctx->probedDuration;
    const int64_t samples = checkedPlayedSamples(format, ctx->probePath, decoder->sample_rate);
    if (samples < 0)
        return;
    ctx->probedDuration = av_rescale(samples, AV_TIME_BASE, decoder->sample_rate);
    const int64_t bytes = format->pb ? avio_size(format->pb) : -1;
    const bool corrected = claimed == AV_NOPTS_VALUE || std::llabs(claimed - ctx->probedDuration) > AV_TIME_BASE / 10;
    if (bytes > 0 && ctx->probedDuration > 0 && (corrected || ctx->audioBitRate <= 0) && !isPcmCodec(decoder->codec_id))
        ctx->audioBitRate = int32_t(std::min<int64_t>(av_rescale(bytes * 8, AV_TIME_BASE, ctx->probedDuration), INT32_MAX));
}

} // namespace

int probeMedia(ConversionContext* ctx) {
    ctx->mp3HoldsAac = ctx->mp3HoldsMp2 = ctx->mp3HoldsPcm = ctx->mp3HoldsFlac = 0;
    InputState input; // everything it opens is released on every return
    if (StepError error = openInputFile(input, ctx->probePath))
        return error.code == AVERROR(ENOMEM) ? error.code : -1;
    const StreamsSeen seen = probeStreams(ctx, input);
    if (seen.error < 0)
        return seen.error;
    measureByData(ctx, input);
    av_dump_format(input.inputFormat.get(), 0, ctx->probePath.c_str(), 0);
    // A file without decodable audio (a lone picture, say) has nothing to cut or join, and
    // its duration fields would still hold the previous file's.
    return seen.sawVideo || input.selectedAudioStream < 0 ? -1 : 0;
}
