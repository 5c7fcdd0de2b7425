// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One MP3 file a splice takes frames from: its frame index, read by offset (no decoding), and
// what the seams ask of its frames (their bytes, side information and the bit reservoir before
// one of them).

#include <memory>
#include <string>
#include <vector>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/mp3/Mp3SideInfo.h"

class Mp3SpliceSource {
public:
    // Null, with the reason in error, when the file is no MP3 stream the index can describe.
    static std::unique_ptr<Mp3SpliceSource> open(const std::string& path, StepError& error);

    const std::string& path() const { return path_; }
    const Mp3FrameIndex& index() const { return index_; }
    int64_t frameCount() const { return int64_t(index_.frames().size()); }
    int64_t playedSamples() const { return index_.playedSamples(); }
    // Every frame of one bit rate (the padding bit aside).
    bool constantBitRate() const { return constant_; }
    int averageBitRate() const { return averageBitRate_; }
    // The frames after which the index stepped over damage (bytes that are no frame).
    const std::vector<int64_t>& damageAfter() const { return damageAfter_; }

    StepError frame(int64_t k, std::vector<uint8_t>& bytes) const;
    StepError sideInfo(int64_t k, Mp3SideInfo& info) const;
    // The last `count` bytes of main data before frame k: what k's main_data_begin points into.
    StepError reservoirBefore(int64_t k, int count, std::vector<uint8_t>& bytes) const;

private:
    Mp3SpliceSource(std::string path, Mp3FrameIndex index, ff::IoContextPtr io);

    std::string path_;
    Mp3FrameIndex index_;
    ff::IoContextPtr io_;
    bool constant_ = true;
    int averageBitRate_ = 0;
    std::vector<int64_t> damageAfter_;
};
