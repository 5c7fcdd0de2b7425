// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gain/GainSource.h"

#include <cstring>

#include "engine/cut/LosslessRecut.h"
#include "engine/ffmpeg/InputState.h"

extern "C" {
#include <libavcodec/codec_desc.h>
}

namespace {

// Sorts a file by how its gain can be changed. examineGainSource opens the best audio stream and
// first tries to index it as bare MP3; when that works it returns at once, leaving bitRate and
// encoder at their defaults. Otherwise it marks purely lossless codecs and asks sameCodecEncoder,
// which allocates an output context for the container guessed from the path's name to learn
// whether the codec can be encoded into it again.
std::string sameCodecEncoder(const InputState& input, const std::string& path) {
    const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
    const int s = input.selectedAudioStream;
    AVFormatContext* probe = nullptr;
    if (!container || avformat_alloc_output_context2(&probe, container, nullptr, nullptr) < 0)
        return {};
    // The owner takes the context at once, so it is freed however the function ends.
    ff::OutputFormatPtr output(probe);
    const bool encodes = LosslessRecut::encodesAgain(input.selectedStream(), input.streamSlots[s].decoder.get(), probe);
    const AVCodec* encoder = avcodec_find_encoder(input.selectedStream()->codecpar->codec_id);
    return encodes && encoder ? encoder->name : "";
}

} // namespace

GainSource examineGainSource(const std::string& path) {
    GainSource source;
    InputState input;
    if ((source.error = openBestAudio(input, path, {.threadCount = 1})))
        return source;
    const AVCodecParameters* audio = input.selectedStream()->codecpar;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(audio->codec_id);
    source.codec = descriptor ? descriptor->name : "unknown";
    // Only a bare MP3 stream is a run of frames the gain writer can walk; MP3 inside another
    // container would have to be muxed again.
    const bool bareMp3 = audio->codec_id == AV_CODEC_ID_MP3 && !std::strcmp(input.inputFormat->iformat->name, "mp3");
    if (bareMp3) {
        // An MP3 whose scan yields no index goes on below and is treated like other lossy audio.
        if (std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(path)) {
            source.kind = GainSource::Kind::Mp3;
            source.frames = std::make_shared<const Mp3FrameIndex>(std::move(*index));
            return source;
        }
    }
    // A codec with both a lossless and a lossy mode carries both flags; it stays OtherLossy, as
    // the codec id alone can't tell which mode was used.
    if (descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS) && !(descriptor->props & AV_CODEC_PROP_LOSSY))
        source.kind = GainSource::Kind::Lossless;
    source.bitRate = audio->bit_rate > 0 ? audio->bit_rate : input.inputFormat->bit_rate;
    source.encoder = sameCodecEncoder(input, path);
    return source;
}
