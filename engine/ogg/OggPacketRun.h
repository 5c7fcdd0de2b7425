// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The packets a copied cut of an Ogg stream writes: a run from a chosen first packet to the one
// that holds the end, their time stamps moved back by a chosen shift, the last one's duration
// cut to end at the end mark. FFmpeg's Ogg muxer writes a page's granule position as the end of
// the last packet completed on it, so the final page's granule ends the audio at the mark, and
// players (FFmpeg's Ogg demuxer, libvorbisfile, libopusfile) trim the last packet to it.

#include <functional>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/MarkTime.h"
#include "engine/ffmpeg/StepError.h"

class OggPacketRun {
public:
    using Write = std::function<StepError(AVPacket*)>;

    // A stream read by the Ogg demuxer, copied into an Ogg file, its time base one sample.
    static bool copiesOgg(const AVFormatContext* input, const AVStream* in, const AVFormatContext* output);

    // The span of stream in between the marks. `unplayed` samples of the length FFmpeg states
    // are not played (Opus's pre-skip); a span past the played samples ends with them.
    OggPacketRun(const AVStream* in, MarkTime from, MarkTime to, int64_t unplayed = 0);

    // Stream time of the first and one past the last sample of the span.
    int64_t start() const { return start_; }
    int64_t end() const { return end_; }
    int64_t samplesPlayed() const { return end_ - start_; }

    // The run takes packets from the one stamped `first` on, each written `shift` earlier.
    void begin(int64_t first, int64_t shift);
    bool begun() const { return begun_; }

    // Takes the next packet of the stream; write gets every kept packet. Done once the packet
    // holding the end is taken.
    StepResult take(const AVPacket* packet, const Write& write);
    // Writes the held last packet, its duration cut to end at the end mark.
    StepError finish(const Write& write);

private:
    StepError writeShifted(AVPacket* packet, const Write& write) const;

    int64_t start_ = 0, end_ = 0;
    int64_t first_ = 0, shift_ = 0;
    bool begun_ = false;
    ff::PacketPtr held_;
    bool reachedEnd_ = false;
};
