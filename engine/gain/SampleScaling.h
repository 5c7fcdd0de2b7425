// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded samples scaled in place by a level envelope, for audio encoded again without loss:
// integer samples are rounded to the nearest value the source's bit depth holds and held at
// full scale rather than wrapping; float samples are only multiplied. Samples whose factor is
// exactly 1 are not touched, so they encode to the very same numbers.

#include <cstdint>

#include "engine/gain/LevelEnvelope.h"

struct AVFrame;

// Scales the frame's samples, the first being sample `first` of the envelope's stretch.
// bitsPerRawSample is the codec's depth inside a wider sample format (24 in S32), 0 for the
// whole format. Returns how many samples were held at full scale.
int64_t scaleSamples(AVFrame* frame, int bitsPerRawSample, const LevelEnvelope& level, int64_t first);
