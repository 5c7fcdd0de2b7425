// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stretch of a stream's decoded samples that a gapless player plays, where the container
// says more than FFmpeg 5.1 applies itself. Every decode path of ours (probe, preview, peaks, the
// checks of a finished cut) trims to it, so that all of them agree with the reference players.

#include <cstdint>
#include <limits>

#include "engine/ffmpeg/FFmpegPtr.h"

struct PlayedWindow {
    // In the stream's time base: samples stamped before `from` or from `to` on are not played.
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    bool trims() const { return from != std::numeric_limits<int64_t>::min() || to != std::numeric_limits<int64_t>::max(); }
};

// What the container of the opened format says of stream's played stretch.
PlayedWindow playedWindow(const AVFormatContext* format, const AVStream* stream);

// Cuts frame (decoded from stream, its pts in the stream's time base) down to the window: the
// samples before the window go from its start, those past it from its end. False when nothing
// of the frame is played. A frame without a time stamp is kept whole.
bool trimToWindow(AVFrame* frame, const PlayedWindow& window, AVRational timeBase);
