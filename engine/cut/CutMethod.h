// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a copied cut of one input reaches the marked samples. MP3 into MP3 has its own road
// (Mp3ExactCut); every other input goes by the method chosen here.

#include "engine/ffmpeg/FFmpegPtr.h"

struct InputState;

enum class CutMethod {
    Packets,       // whole packets, the note says by how much the span is missed
    LosslessRecut, // the span decoded and encoded again losslessly
    OggOpus,       // packets with the lead-in and the end given by pre-skip and granule
    OggVorbis,     // packets with the lead-in and the end given by the first and last granules
    Mp4Aac,        // packets with the warm-up, the priming and the end given by the edit list
};

// The method for a cut of input stream `stream` into output.
CutMethod chooseCutMethod(const InputState& input, int stream, const AVFormatContext* output);
