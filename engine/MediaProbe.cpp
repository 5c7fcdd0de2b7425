// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MediaProbe.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include "engine/InputState.h"
#include "engine/Mp3FrameIndex.h"
#include "engine/OpenInput.h"
#include "engine/PlayedLength.h"

namespace {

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
        ctx->audioBitRate = static_cast<int32_t>(decoder->bit_rate);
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

// An MP3's length is what a gapless decoder plays: the LAME header's count, delay and padding
// where the file's size confirms them, else counted from the frames (a damaged frame count or a
// VBR file without a header would give a length the file does not have).
void measureMp3(ConversionContext* ctx, const InputState& input) {
    const AVFormatContext* format = input.inputFormat.get();
    const int s = input.selectedAudioStream;
    if (s < 0 || std::strcmp(format->iformat->name, "mp3") != 0 || format->streams[s]->codecpar->codec_id != AV_CODEC_ID_MP3)
        return;
    const int rate = format->streams[s]->codecpar->sample_rate;
    // A header that the file's size confirms is believed; anything else is counted frame by frame.
    if (std::optional<int64_t> claimed = Mp3FrameIndex::claimedPlayedSamples(ctx->probePath); claimed && rate > 0)
        ctx->probedDuration = av_rescale(*claimed, AV_TIME_BASE, rate);
    else if (std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(ctx->probePath))
        ctx->probedDuration = av_rescale(index->playedSamples(), AV_TIME_BASE, index->sampleRate());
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
    measureMp3(ctx, input);
    av_dump_format(input.inputFormat.get(), 0, ctx->probePath.c_str(), 0);
    // A file without decodable audio (a lone picture, say) has nothing to cut or join, and
    // its duration fields would still hold the previous file's.
    return seen.sawVideo || input.selectedAudioStream < 0 ? -1 : 0;
}
