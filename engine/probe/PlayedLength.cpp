// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/probe/PlayedLength.h"

#include <algorithm>
#include <cstring>
#include "engine/ffmpeg/StreamStart.h"
#include "engine/ogg/OpusHead.h"
#include "engine/ffmpeg/PlayedWindow.h"

namespace {

// Samples an Ogg Opus stream's header tells the player to drop at the start (its pre-skip).
// FFmpeg's Ogg demuxer counts them in the length, from the last page's granule position.
int64_t oggOpusPreSkip(const AVFormatContext* format, const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_id != AV_CODEC_ID_OPUS || std::strcmp(format->iformat->name, "ogg") != 0)
        return 0;
    return opusPreSkip(par);
}

const AVStream* firstAudio(const AVFormatContext* format) {
    for (unsigned s = 0; s < format->nb_streams; ++s)
        if (format->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return format->streams[s];
    return nullptr;
}

// The audio stream's own length counts in its time base; the container's may be rounded to its
// movie time scale (milliseconds in MP4).
int64_t streamOrContainerLength(const AVFormatContext* format, const AVStream* audio) {
    if (audio && audio->codecpar->codec_id == AV_CODEC_ID_MP3)
        return format->duration;
    if (audio && audio->duration != AV_NOPTS_VALUE && audio->duration > 0)
        return av_rescale_q(audio->duration, audio->time_base, AV_TIME_BASE_Q);
    return format->duration;
}

} // namespace

int64_t playedLength(const AVFormatContext* format) {
    const AVStream* audio = firstAudio(format);
    int64_t length = streamOrContainerLength(format, audio);
    if (length == AV_NOPTS_VALUE || !audio)
        return length;
    // The decode paths stop at the played window's end: so does the length.
    if (const PlayedWindow window = playedWindow(format, audio); window.to != PlayedWindow{}.to) {
        const int64_t origin = streamStart(audio);
        length = std::min(length, av_rescale_q(window.to - origin, audio->time_base, AV_TIME_BASE_Q));
    }
    // Opus always plays at 48 kHz, whatever rate the header names.
    const int64_t preSkip = oggOpusPreSkip(format, audio);
    return preSkip > 0 && length > preSkip * AV_TIME_BASE / 48000 ? length - preSkip * AV_TIME_BASE / 48000
                                                                  : length;
}

int64_t playedSamples(const AVFormatContext* format, int rate) {
    const AVStream* audio = firstAudio(format);
    if (!audio || rate <= 0)
        return -1;
    const AVRational sampleBase{1, rate};
    int64_t samples = -1;
    if (audio->codecpar->codec_id != AV_CODEC_ID_MP3 && audio->duration != AV_NOPTS_VALUE && audio->duration > 0)
        samples = av_rescale_q(audio->duration, audio->time_base, sampleBase);
    else if (format->duration != AV_NOPTS_VALUE && format->duration >= 0)
        return av_rescale_q(format->duration, AV_TIME_BASE_Q, sampleBase);
    else
        return -1;
    const int64_t preSkip = av_rescale_q(oggOpusPreSkip(format, audio), AVRational{1, 48000}, sampleBase);
    return samples > preSkip ? samples - preSkip : samples;
}
