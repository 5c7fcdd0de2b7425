// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many samples one frame of a file's audio codec holds: no cut can be shorter and still
// be a file of that codec.

#include <string>

struct CodecFrameSize {
    int samples = 0;    // 0 when the codec has no fixed frame (PCM) or the file cannot be read
    int sampleRate = 0;
    // The frame's length in whole milliseconds, rounded up; 1 when the codec has no frame.
    int milliseconds() const { return samples > 0 && sampleRate > 0 ? int((int64_t(samples) * 1000 + sampleRate - 1) / sampleRate) : 1; }
};

CodecFrameSize codecFrameSize(const std::string& path);
