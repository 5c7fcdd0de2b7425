// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file is to a gain change: an MP3 stream whose frames can take the change without being
// encoded again, lossless audio that can be scaled and encoded again without loss, or other
// lossy audio, which a change would have to encode again.

#include <memory>
#include <string>

#include "engine/ffmpeg/StepError.h"
#include "engine/mp3/Mp3FrameIndex.h"

struct GainSource {
    enum class Kind { Mp3, Lossless, OtherLossy };
    StepError error; // the file holds no audio that can be read
    Kind kind = Kind::OtherLossy;
    std::string codec;                            // FFmpeg's name of the audio codec
    std::shared_ptr<const Mp3FrameIndex> frames; // with Kind::Mp3
    // The encoder of the audio's own codec, at its sample rate, whose output a file named as
    // this one takes; "" when there is none. A lossy file can only be encoded again with it.
    std::string encoder;
    int64_t bitRate = 0; // bit/s, 0 when unknown
};

GainSource examineGainSource(const std::string& path);
