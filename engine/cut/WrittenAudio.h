// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A finished output as a player plays it: its file decoded through our decode path (the
// decoder's own skips, then the container's played window), whatever wrote it. How many samples
// it plays, its first and last ones, and where its time stamps jump over missing audio.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cut/SampleStretch.h"
#include "engine/ffmpeg/StepError.h"

struct WrittenGap {
    int64_t at = 0;      // played samples before the missing ones
    int64_t samples = 0; // how many are missing
};

struct WrittenAudio {
    int rate = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int64_t played = 0;
    SampleStretch head; // the first samples played
    SampleStretch tail; // the last ones
    std::vector<WrittenGap> gaps;
};

enum class WrittenReading {
    // The first and last stretches decoded, the packets between them counted from their lengths
    // without decoding; every count still comes from the file. Codecs whose decoder holds samples
    // back, Vorbis (whose packet lengths FFmpeg's Ogg demuxer guesses where block sizes switch),
    // and packets without a length, are decoded whole.
    Edges,
    // Every packet decoded: a packet the decoder refuses shows as missing samples.
    Everything,
};

// Reads the file at path; `edge` samples are kept at each end.
StepError readWrittenAudio(const std::string& path, int64_t edge, WrittenReading how, WrittenAudio& out);
