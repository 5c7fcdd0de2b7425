// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a copied cut of one input reaches the marked samples.

#include "engine/ffmpeg/FFmpegPtr.h"

struct InputState;

enum class CutMethod {
    Packets,       // whole packets, the note says by how much the span is missed
    Mp3,           // frames copied by the file's index, the first and last rebuilt (Mp3ExactCut)
    LosslessRecut, // the span decoded and encoded again losslessly
    OggOpus,       // packets with the lead-in and the end given by pre-skip and granule
    OggVorbis,     // packets with the lead-in and the end given by the first and last granules
    Mp4Aac,        // packets with the warm-up, the priming and the end given by the edit list
};

// The method for a cut of input stream `stream` into output.
CutMethod chooseCutMethod(const InputState& input, int stream, const AVFormatContext* output);
