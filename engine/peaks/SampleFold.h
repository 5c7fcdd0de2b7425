// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// min/max of decoded samples as 16-bit peaks, whatever the frame's sample format.

#include <cstdint>

#include "engine/ffmpeg/FFmpegPtr.h"

// Folds the min/max of samples [offset, offset + count) of each channel of the frame into
// acc (min, max of channel 0, min, max of channel 1, ...).
void foldSamples(const AVFrame* frame, int offset, int count, int16_t* acc);
