// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An MP3 file written again with the global gain of every audio frame's granules changed by whole
// steps (see Mp3GranuleGain). Everything else is copied byte for byte: the tags at either end,
// damage between frames, the Xing/Info header frame but for its LAME extension (LameTagGain);
// every frame keeps its size.

#include <atomic>
#include <string>

#include "engine/ffmpeg/StepError.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3GranuleGain.h"

struct Mp3GainWritten {
    StepError error;
    bool cancelled = false;
    GranuleGainTally tally;
};

// Reads source, whose frames index lists, and writes it to target (created or emptied) with
// every indexed frame's granule gains changed by steps. Stops, cancelled, once cancel is set.
Mp3GainWritten writeMp3WithGain(const std::string& source, const Mp3FrameIndex& index, const std::string& target,
                                int steps, const std::atomic<bool>* cancel = nullptr);
