// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ffmpeg/CodecFrameSize.h"

#include "engine/ffmpeg/InputState.h"

// Opens the file, picks its best audio stream and takes the frame length from the stream's
// parameters, or from a table by codec where they give none. Failure to open or to find audio
// returns the zero default.
CodecFrameSize codecFrameSize(const std::string& path) {
    InputState input;
    if (openInputFile(input, path))
        return {};
    AVFormatContext* format = input.inputFormat.get();
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return {};
    const AVCodecParameters* par = format->streams[index]->codecpar;
    int samples = par->frame_size;
    if (samples <= 0) {
        switch (par->codec_id) {
        case AV_CODEC_ID_MP3: samples = par->sample_rate >= 32000 ? 1152 : 576; break;
        case AV_CODEC_ID_AAC: samples = 1024; break;
        // Scaled to the stream's rate: at 24000 Hz, 960 * 24000 / 48000 = 480.
        case AV_CODEC_ID_OPUS: samples = 960 * par->sample_rate / 48000; break;
        default: samples = 0;
        }
    }
    return {samples, par->sample_rate};
}
