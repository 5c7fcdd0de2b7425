// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which frames of an MP3 splice are byte copies and which are encoded again. A decoder trims only
// the stream's first delay and last padding, so a copied frame plays at the whole frame it fills
// in the output: a piece's frames can stay copies only when its first played sample falls at the
// same place in a frame of its source as in a frame of the output (the piece's phase). The
// output's delay is free, so the phase that covers the most frames is the copied one; pieces of
// another phase are encoded again whole, and around every seam between a copy and new frames a
// few frames are new too, where the copies beside them show long windows.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include "engine/ffmpeg/StepError.h"
#include "engine/mp3/Mp3SpliceSource.h"

// Played samples [start, end) of a source, at `at` in the output's played samples.
struct Mp3SplicePiece {
    int source = 0;
    int64_t start = 0;
    int64_t end = 0;
    int64_t at = 0;
    int64_t length() const { return end - start; }
};

// An output frame: a copy of a source's frame, or one encoded again (piece < 0).
struct Mp3SpliceFrame {
    int piece = -1;
    int64_t sourceFrame = -1;
    bool copied() const { return piece >= 0; }
};

// Output frames [first, end) encoded again.
struct Mp3SeamRun {
    int64_t first = 0;
    int64_t end = 0;
    bool wholePiece = false; // the run holds a piece out of the copied phase
};

struct Mp3SplicePlan {
    using Sources = std::vector<std::unique_ptr<Mp3SpliceSource>>;

    // The plan, or nothing with the reason in error when the delay or padding would not fit the
    // LAME header.
    static std::optional<Mp3SplicePlan> make(const Sources& sources, std::vector<Mp3SplicePiece> pieces,
                                             StepError& error);

    int samplesPerFrame = 1152;
    int64_t startSkip = 0; // raw samples a gapless decoder drops at the start (delay + 529)
    int64_t endSkip = 0;   // and at the end of the last frame
    int64_t played = 0;    // the pieces' samples
    std::vector<Mp3SplicePiece> pieces;
    std::vector<Mp3SpliceFrame> frames;
    std::vector<Mp3SeamRun> runs;

    int64_t copiedFrames() const;
    // The output's played sample where frame F starts.
    int64_t playedAt(int64_t frame) const { return frame * samplesPerFrame - startSkip; }
};
