// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where every audio frame of an MP3 file lies, found by reading the frame headers once (no
// decoding), and what a gapless decoder makes of the file: the samples it drops at the start
// and at the end, and so the length it plays. Damage inside the file is stepped over as a
// decoder does; a header's claims (Xing/Info frame count, LAME delay and padding) are believed
// only where the frames found agree with them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "engine/mp3/Mp3Frame.h"
#include "engine/mp3/Mp3FrameList.h"

struct AVIOContext;

class Mp3FrameIndex {
public:
    // Reads the file behind pb from its start; nothing when it holds no Layer III stream the
    // index can describe (free format, or no frames). Any length is indexed: the list takes
    // about 1.25 bytes a frame, 35 MB for 200 hours at 44.1 kHz.
    static std::optional<Mp3FrameIndex> scan(AVIOContext* pb);
    static std::optional<Mp3FrameIndex> scanFile(const std::string& path);
    // What a gapless decoder plays of the file by its LAME header alone, when the header's frame
    // count and byte count agree with the file's size; nothing when they cannot be believed.
    static std::optional<int64_t> claimedPlayedSamples(const std::string& path);

    const Mp3FrameList& frames() const { return frames_; }
    const Mp3Header& firstHeader() const { return first_; }
    int samplesPerFrame() const { return first_.samples(); }
    int sampleRate() const { return first_.sampleRate; }

    // Samples a gapless decoder drops before the first it plays (the LAME delay and the
    // decoder's own delay), and after the last it plays.
    int64_t startSkip() const { return startSkip_; }
    int64_t endSkip() const { return endSkip_; }
    int64_t decodedSamples() const { return int64_t(frames_.size()) * samplesPerFrame(); }
    int64_t playedSamples() const;

    // Whether the file had a LAME header (its delay is then honoured by FFmpeg's demuxer).
    bool hasLameHeader() const { return lame_; }
    // The Xing/Info or VBRI header frame before the audio, when the file has one.
    const std::optional<Mp3IndexedFrame>& headerFrame() const { return headerFrame_; }

private:
    Mp3FrameList frames_;
    Mp3Header first_;
    int64_t startSkip_ = 0;
    int64_t endSkip_ = 0;
    bool lame_ = false;
    std::optional<Mp3IndexedFrame> headerFrame_;
    friend class Mp3FrameScanner;
};
