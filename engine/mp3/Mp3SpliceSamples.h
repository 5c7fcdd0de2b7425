// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The samples a splice must play, on the output's timeline: each piece's samples as a gapless
// decoder plays them from its source, found by decoding only the source frames near them (from
// the frame where the decoder's state settles, and back as far as the bit reservoir reaches), so
// that a seam can be encoded from them and the written file held to them without decoding any
// source whole. Reads are meant to go forward; a read elsewhere starts the decoder anew.

#include <cstdint>
#include <vector>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/mp3/Mp3SplicePlan.h"

class Mp3SpliceSamples {
public:
    Mp3SpliceSamples(const Mp3SplicePlan::Sources& sources, const std::vector<Mp3SplicePiece>& pieces, int channels);

    // count samples (interleaved, float) from played sample `from` of the output into out;
    // silence outside the pieces.
    StepError read(int64_t from, int64_t count, std::vector<float>& out);

private:
    StepError startAt(size_t piece, int64_t raw);
    StepError decodeNextFrame();
    StepError sample(size_t piece, int64_t raw, float* out);

    const Mp3SplicePlan::Sources& sources_;
    const std::vector<Mp3SplicePiece>& pieces_;
    int channels_;
    ff::CodecContextPtr decoder_;
    ff::PacketPtr packet_ = ff::makePacket();
    ff::FramePtr frame_ = ff::makeFrame();
    std::vector<uint8_t> bytes_;
    size_t piece_ = SIZE_MAX; // the piece the decoder reads
    int64_t nextFrame_ = 0;   // its source's next frame to decode
    int64_t bufferStart_ = 0; // raw sample of buffer_[0]
    std::vector<float> buffer_;
};
