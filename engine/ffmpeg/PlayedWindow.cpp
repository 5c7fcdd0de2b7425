// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ffmpeg/PlayedWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include "engine/ffmpeg/StreamStart.h"
#include "engine/mp4/Mp4TrackTiming.h"

namespace {

// The local path FFmpeg was given as a URL ("file:" and the path, see ff::fileUrl).
std::string localPathOf(const char* url) {
    const std::string text = url ? url : "";
    return text.rfind("file:", 0) == 0 ? text.substr(5) : text;
}

// MP4: a track whose edit list holds one edit plays the media from the edit's media time for
// the edit's duration. FFmpeg 5.1 applies the start (mov_fix_index: packets before it dropped,
// a partly covered one trimmed through skip_samples, the first played sample at the stream's
// start time) but not the end: the last packet is decoded whole. Its skip counts decoded
// samples, so where they come at another rate than the track's time scale (HE-AAC counted at
// its core rate) it drops too few: the window starts at the start time too. A file without an
// edit list, or with several edits, is left as FFmpeg plays it.
PlayedWindow mp4EditWindow(const AVFormatContext* format, const AVStream* stream) {
    if (!std::strstr(format->iformat->name, "mp4") || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return {};
    std::ifstream file(localPathOf(format->url), std::ios::binary);
    if (!file)
        return {};
    Mp4Boxes boxes(file);
    for (const Mp4TrackTiming& track : readTrackTimings(boxes)) {
        if (int(track.trackId) != stream->id || !track.hasSingleEdit() || track.editDuration.value <= 0 ||
            track.mediaTimescale > INT32_MAX)
            continue;
        const int64_t origin = streamStart(stream);
        PlayedWindow window;
        window.from = origin;
        window.to = origin + av_rescale_q(track.editMediaLength(), AVRational{1, int(track.mediaTimescale)},
                                          stream->time_base);
        return window;
    }
    return {};
}

// Ogg Vorbis: a first audio page whose granule position is smaller than what its packets decode
// to tells the player to drop the difference from the start. FFmpeg 5.1 stamps those samples
// before 0 and plays them. The end it trims itself to the last page's granule, so the window
// leaves the end to it.
PlayedWindow oggVorbisWindow(const AVFormatContext* format, const AVStream* stream) {
    if (stream->codecpar->codec_id != AV_CODEC_ID_VORBIS || std::strcmp(format->iformat->name, "ogg") != 0)
        return {};
    PlayedWindow window;
    window.from = 0;
    return window;
}

// Moves the frame's start on by `samples`, which stay in its buffers unread.
void dropFromStart(AVFrame* frame, int samples) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? frame->ch_layout.nb_channels : 1;
    const int bytes = av_get_bytes_per_sample(format) * samples * (planar ? 1 : frame->ch_layout.nb_channels);
    for (int p = 0; p < planes; ++p) {
        frame->extended_data[p] += bytes;
        if (p < AV_NUM_DATA_POINTERS)
            frame->data[p] = frame->extended_data[p];
    }
    frame->nb_samples -= samples;
}

} // namespace

PlayedWindow playedWindow(const AVFormatContext* format, const AVStream* stream) {
    if (PlayedWindow edit = mp4EditWindow(format, stream); edit.trims())
        return edit;
    return oggVorbisWindow(format, stream);
}

bool trimToWindow(AVFrame* frame, const PlayedWindow& window, AVRational timeBase) {
    if (!window.trims() || frame->pts == AV_NOPTS_VALUE || frame->sample_rate <= 0)
        return frame->nb_samples > 0;
    const AVRational sampleBase{1, frame->sample_rate};
    // The window's edges as sample counts from the frame's first sample.
    auto offsetOf = [&](int64_t at) { return av_rescale_q(at - frame->pts, timeBase, sampleBase); };
    const int64_t head = window.from == PlayedWindow{}.from ? 0 : std::max<int64_t>(0, offsetOf(window.from));
    const int64_t end = window.to == PlayedWindow{}.to ? frame->nb_samples : offsetOf(window.to);
    const int64_t keepTo = std::clamp<int64_t>(end, 0, frame->nb_samples);
    if (head >= keepTo)
        return false;
    frame->nb_samples = int(keepTo);
    if (head > 0) {
        dropFromStart(frame, int(head));
        // Both times move: the player and the peaks place frames by the best-effort one.
        const int64_t moved = av_rescale_q(head, sampleBase, timeBase);
        frame->pts += moved;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            frame->best_effort_timestamp += moved;
    }
    return true;
}
