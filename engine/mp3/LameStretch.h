// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stretch of samples encoded by libmp3lame's own API, which FFmpeg's wrapper does not expose
// fully: the frames around a seam are encoded without short blocks, so that the copied frames
// beside them meet the long windows the encoder assumed. LAME's output holds no tag frame; its
// input sample 0 decodes at raw sample kDecodedDelay.

#include <cstdint>
#include <memory>
#include <vector>
#include "engine/ffmpeg/StepError.h"

struct LameSettings {
    int sampleRate = 44100;
    int channels = 2;
    bool vbr = false;
    int bitRate = 128000; // bit/s, of a CBR stream
    int vbrQuality = 2;   // 0 (best) to 9, of a VBR stream
    bool crc = false;
    bool shortBlocks = true;
};

class LameStretch {
public:
    static constexpr int kEncoderDelay = 576;
    static constexpr int kDecodedDelay = kEncoderDelay + 529;

    LameStretch();
    ~LameStretch();
    LameStretch(const LameStretch&) = delete;
    LameStretch& operator=(const LameStretch&) = delete;

    StepError open(const LameSettings& settings);
    // Interleaved samples; the frames they complete are appended to bytes().
    StepError encode(const float* samples, int64_t count);
    // The last frames.
    StepError finish();
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    struct Flags;
    std::unique_ptr<Flags> flags_;
    int channels_ = 2;
    std::vector<uint8_t> bytes_;
};
