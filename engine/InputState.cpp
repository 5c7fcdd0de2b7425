// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/InputState.h"

#include <new>
#include "engine/OpenInput.h"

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

// On a failure after the opening, input keeps the open format, which is released along with it.
StepError openInputFile(InputState& input, const std::string& path) {
    ff::OpenedInput opened = ff::openInput(path);
    if (!opened.format)
        return stepFailure(opened.error, "cannot open the file");
    input.inputFormat = std::move(opened.format);
    int ret = avformat_find_stream_info(input.inputFormat.get(), nullptr);
    if (ret < 0)
        return stepFailure(ret, "cannot read the stream information");
    try {
        // Sized only now because reading the stream information can add streams in formats without
        // a full header; setUpDecoders indexes the slots by stream number.
        input.streamSlots.resize(input.inputFormat->nb_streams);
    } catch (const std::bad_alloc&) {
        // Returned as a code of its own, since probeMedia passes ENOMEM on and turns other
        // failures here into -1.
        return {AVERROR(ENOMEM), "out of memory"};
    }
    return {};
}

// A stream without a decoder leaves its slot empty and is no error, so success can still leave
// selectedAudioStream at -1.
StepError setUpDecoders(InputState& input) {
    AVFormatContext* format = input.inputFormat.get();
    for (unsigned s = 0; s < format->nb_streams; ++s) {
        const AVStream* stream = format->streams[s];
        if (isSkippedStream(stream->codecpar))
            continue;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            continue;
        ff::CodecContextPtr decoder;
        if (StepError error = fillDecoder(decoder, stream, codec))
            return error;
        if (decoder->codec_type == AVMEDIA_TYPE_AUDIO) {
            int ret = avcodec_open2(decoder.get(), codec, nullptr);
            if (ret < 0)
                return stepFailure(ret, "cannot open the audio decoder");
            // The first one wins: with audio in streams 1 and 2, stream 1 is kept.
            if (input.selectedAudioStream == -1)
                input.selectedAudioStream = static_cast<int>(s);
        }
        // Stored only once set up; on an earlier return the local pointer frees the context.
        input.streamSlots[s].decoder = std::move(decoder);
    }
    return {};
}
