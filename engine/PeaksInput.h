// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open reading of a file for the peaks: its best audio stream, a single-threaded decoder
// and positions as sample indexes from the stream's start. Each peaks worker has its own.

#include <atomic>
#include <cstdint>
#include <string>

#include <optional>

#include "engine/DecodeLoop.h"
#include "engine/InputState.h"

class PeaksInput {
public:
    // Opens path (plain files only) and the decoder of its best audio stream.
    StepError open(const std::string& path);

    int sampleRate() const { return decoder_->sample_rate; }
    int channels() const { return decoder_->ch_layout.nb_channels; }
    // Samples the container says the stream holds; -1 when it does not know.
    int64_t estimatedSamples() const;
    // The file's size in bytes; -1 when unknown.
    int64_t fileBytes() const;
    // Whether a seek lands on frames that carry their time, so ranges can start anywhere.
    bool canStartAnywhere() const;
    // Lets seeks trade exactness for speed (a byte estimate where the format has one).
    void allowFastSeek();

    // Moves to a frame at or before `sampleIndex` (0 is the stream's start) and resets the decoder.
    StepError seekBefore(int64_t sampleIndex);
    // Next decoded frame into frame_(); false at the end of the stream or once `cancel` is set.
    bool nextFrame(const std::atomic<bool>& cancel);
    const AVFrame* frame() const { return frame_.get(); }
    // Sample index of the current frame's first sample: from its time stamp, or following on
    // from the previous frame when it has none or one within the time base's rounding.
    int64_t frameStart() const { return frameStart_; }
    bool frameHasTime() const { return frameHasTime_; }

private:
    void placeFrame();

    InputState input_;
    AVStream* stream_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    std::optional<FrameReader> reader_;
    ff::FramePtr frame_ = ff::makeFrame();
    int64_t frameStart_ = 0;
    int64_t nextStart_ = -1; // where the next frame follows on; -1 after a seek
    bool frameHasTime_ = false;
};
