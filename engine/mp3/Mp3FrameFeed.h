// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio frames of an MP3 file read by its frame index, one packet each, so that a decoder can
// start anywhere without the file being read up to the place: where to start for a frame to
// decode as it does in a decode from the file's start, and where each frame's samples lie in
// what a gapless decoder plays (sample 0 is the first sample after the start skip).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/mp3/Mp3FrameIndex.h"
#include "engine/ffmpeg/StepError.h"

class Mp3FrameFeed {
public:
    // Reads the frames of the file at path by index; null when the file cannot be opened.
    static std::unique_ptr<Mp3FrameFeed> open(const std::string& path, std::shared_ptr<const Mp3FrameIndex> index);

    const Mp3FrameIndex& index() const { return *index_; }
    int64_t frameCount() const { return int64_t(index_->frames().size()); }

    // The frame holding played sample `sample` (0 and up).
    int64_t frameOf(int64_t sample) const { return (sample + index_->startSkip()) / index_->samplesPerFrame(); }
    // Played sample index of the first sample of frame k; negative inside the start skip.
    int64_t firstSampleOf(int64_t frame) const { return frame * index_->samplesPerFrame() - index_->startSkip(); }
    // The first frame to decode, after the decoder is flushed, for frame `wanted` and those after
    // it to decode as from the file's start.
    int64_t settleFrame(int64_t wanted) const;

    // The next packet is frame k.
    void moveTo(int64_t frame) { next_ = frame; }
    // The next frame into packet, its number as the packet's time stamp; `got` is false after
    // the last frame.
    StepError read(AVPacket* packet, bool& got);

private:
    Mp3FrameFeed(std::shared_ptr<const Mp3FrameIndex> index, ff::IoContextPtr io)
        : index_(std::move(index)), io_(std::move(io)) {}

    std::shared_ptr<const Mp3FrameIndex> index_;
    ff::IoContextPtr io_;
    int64_t next_ = 0;
};
