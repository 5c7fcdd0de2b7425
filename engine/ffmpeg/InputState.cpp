// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ffmpeg/InputState.h"

#include <new>
#include "engine/ffmpeg/OpenInput.h"

// Opens a container and builds decoders for its streams: openBestAudio for one chosen stream,
// setUpDecoders for each stream that is not skipped and has a decoder. Both index streamSlots by
// stream number, so openInputFile must have sized it first. Contexts are allocated and filled
// here, and openDecoder then applies the settings that have to precede avcodec_open2. The first
// StepError ends the chain, and the owning pointers release what was made.
StepError fillDecoder(ff::CodecContextPtr& decoder, const AVStream* stream, const AVCodec* codec) {
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder)
        return {AVERROR(ENOMEM), "cannot allocate a decoder"};
    int ret = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (ret < 0)
        return stepFailure(ret, "cannot set up the decoder");
    // Frames then carry time stamps in the stream's time base, which the cut window needs.
    decoder->pkt_timebase = stream->time_base;
    return {};
}

StepError openDecoder(ff::CodecContextPtr& decoder, const AVCodec* codec, const AVStream* stream,
                      const DecoderSetup& setup) {
    if (stream) {
        if (StepError error = fillDecoder(decoder, stream, codec))
            return error;
    } else {
        // Without a stream there are no parameters to copy, so the context starts from the codec's
        // defaults.
        decoder.reset(avcodec_alloc_context3(codec));
        if (!decoder)
            return {AVERROR(ENOMEM), "cannot allocate a decoder"};
    }
    if (setup.threadCount > 0)
        decoder->thread_count = setup.threadCount;
    // The type is known before opening, because avcodec_alloc_context3 takes it from the codec.
    if (decoder->codec_type == AVMEDIA_TYPE_VIDEO)
        decoder->framerate = setup.framerate;
    const bool audio = decoder->codec_type == AVMEDIA_TYPE_AUDIO;
    int ret = avcodec_open2(decoder.get(), codec, nullptr);
    if (ret < 0)
        return stepFailure(ret, audio ? "cannot open the audio decoder" : "cannot open the decoder");
    return {};
}

StepError openInputFile(InputState& input, const std::string& path) {
    ff::OpenedInput opened = ff::openInput(path);
    // Returning here leaves input as it was; later failures leave it holding the opened container.
    if (!opened.format)
        return stepFailure(opened.error, "cannot open the file");
    input.inputFormat = std::move(opened.format);
    int ret = avformat_find_stream_info(input.inputFormat.get(), nullptr);
    if (ret < 0)
        return stepFailure(ret, "cannot read the stream information");
    try {
        // One slot per stream, so a stream's index is also its slot's index.
        input.streamSlots.resize(input.inputFormat->nb_streams);
    } catch (const std::bad_alloc&) {
        return {AVERROR(ENOMEM), "out of memory"};
    }
    return {};
}

StepError openBestAudio(InputState& input, const std::string& path, const DecoderSetup& setup) {
    if (StepError error = openInputFile(input, path))
        return error;
    AVFormatContext* format = input.inputFormat.get();
    const AVCodec* codec = nullptr;
    // Asking for the codec as well makes FFmpeg pass over streams it has no decoder for.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0)
        return stepFailure(index, "no audio stream that can be decoded");
    // Cover pictures and every other stream are dropped by the demuxer.
    for (unsigned s = 0; s < format->nb_streams; ++s)
        format->streams[s]->discard = int(s) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    ff::CodecContextPtr& decoder = input.streamSlots[size_t(index)].decoder;
    if (StepError error = openDecoder(decoder, codec, format->streams[index], setup))
        return error;
    // Checked once the decoder is open, since opening may set these values.
    if (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0)
        return {AVERROR_INVALIDDATA, "the audio stream has no sample rate or channels"};
    // Set last, so after a failure a fresh InputState still has no selected stream.
    input.selectedAudioStream = index;
    return {};
}

StepError setUpDecoders(InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    for (unsigned s = 0; s < format->nb_streams; ++s) {
        const AVStream* stream = format->streams[s];
        if (isSkippedStream(stream->codecpar))
            continue;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        // Not an error: the slot's decoder stays null and the other streams go on.
        if (!codec)
            continue;
        ff::CodecContextPtr decoder;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (StepError error = openDecoder(decoder, codec, stream))
                return error;
            // Only the first opened audio stream is selected; later ones get decoders but leave
            // the choice alone.
            if (input.selectedAudioStream == -1)
                input.selectedAudioStream = static_cast<int>(s);
        } else if (StepError error = fillDecoder(decoder, stream, codec)) {
            return error;
        }
        // Reached only when every step worked, so a slot never receives a half-made decoder from
        // here.
        input.streamSlots[s].decoder = std::move(decoder);
    }
    return {};
}
