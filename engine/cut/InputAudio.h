// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio path of one re-encoded input: decodes its selected stream, trims the decoded
// samples to the cut window, converts them to the encoder's format and hands them on.
// The decoder and the resampler are flushed at the input's end so its tail is not lost.

#include <memory>
#include <vector>

#include "engine/cut/AudioEncoder.h"

class TruePeakLimiter;

struct ConversionContext;

class InputAudio {
public:
    InputAudio(ConversionContext* ctx, AVCodecContext* decoder, AudioEncoder& encoder);
    ~InputAudio();
    InputAudio(const InputAudio&) = delete;
    InputAudio& operator=(const InputAudio&) = delete;

    StepError setUp();
    // Drops samples before startSeconds (stream time, seconds; 0 for none) and stops after
    // sampleLimit output samples (negative for no limit). Reading starts at readFrom (the seek
    // target): frames without time stamps are placed from there on.
    void setWindow(double startSeconds, int64_t sampleLimit, double readFrom);
    // Brings every sample handed on by gainDb, through a true-peak limiter at ceilingDb (the
    // encoder takes planar floats, which the limiter works on).
    StepError setLevel(double gainDb, double ceilingDb);
    // How far the limiter had to go under the set gain, dB (0 when it never acted or none is set).
    double deepestLimitingDb() const;
    bool limitReached() const { return sampleLimit_ >= 0 && written_ >= sampleLimit_; }
    int64_t samplesWritten() const { return written_; }

    StepError decodePacket(const AVPacket* packet);
    StepError flush();

private:
    StepError pushFrame(const AVFrame* frame);
    StepError matchResampler(const AVFrame* frame);
    StepError convert(const uint8_t** in, int samples);
    StepError flushResampler();
    StepError deliver(uint8_t* const* data, int samples);
    StepError writeLimited();
    int samplesBeforeWindow(const AVFrame* frame);

    ConversionContext* ctx_;
    AVCodecContext* decoder_;
    AudioEncoder& encoder_;
    ff::FramePtr decodedFrame_;
    ff::SwrPtr resampler_;
    AVChannelLayout resamplerInLayout_{};
    int resamplerInRate_ = 0;
    int resamplerInFormat_ = -1;
    double windowStart_ = 0;
    int64_t sampleLimit_ = -1;
    std::unique_ptr<TruePeakLimiter> limiter_;
    std::vector<std::vector<float>> limited_; // the limiter's output, per channel
    int64_t written_ = 0;      // output samples handed to the encoder from this input
    double nextFrameTime_ = 0; // where a frame without time stamp begins, seconds
};
