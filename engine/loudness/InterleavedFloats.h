// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded samples of any sample format as interleaved floats, full scale ±1: what the loudness
// meter's filters take.

#include <vector>

#include "engine/ffmpeg/FFmpegPtr.h"

// Samples [offset, offset + count) of every channel of frame, interleaved, into out (resized).
void interleaveAsFloats(const AVFrame* frame, int offset, int count, std::vector<float>& out);
