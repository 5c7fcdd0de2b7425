// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The length of an opened file as a gapless player plays it, in microseconds: what the probe
// reports and what a finished cut is checked against.

#include "engine/ffmpeg/FFmpegPtr.h"

// AV_NOPTS_VALUE when the container does not know its length.
int64_t playedLength(const AVFormatContext* format);

// The same length in samples at `rate` (the audio decoder's), counted in the stream's own time
// base where it has one so that no microsecond rounding moves it; -1 when it is not known.
int64_t playedSamples(const AVFormatContext* format, int rate);
