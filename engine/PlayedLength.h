// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The length of an opened file as a gapless player plays it, in microseconds: what the probe
// reports and what a finished cut is checked against.

#include "engine/FFmpegPtr.h"

// AV_NOPTS_VALUE when the container does not know its length.
int64_t playedLength(const AVFormatContext* format);
