// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one audio encoder of a re-encoded output, with its sample FIFO. A join feeds every input
// through it, so no audio is lost at the junctions and time stamps run on from 0.

#include <atomic>
#include "engine/ffmpeg/InputState.h"

struct ConversionContext;

class AudioEncoder {
public:
    // Creates the output stream and opens the encoder with the run's codec and audio settings.
    StepError open(const ConversionContext& ctx, AVFormatContext* output);

    AVCodecContext* context() const { return encoder_.get(); }
    // Gives an empty frame the encoder's sample format, rate and channel layout and buffers for
    // samples; a negative FFmpeg code when it cannot.
    int prepareFrame(AVFrame* frame, int samples) const;

    // Queues samples in the encoder's format and layout and encodes every full frame.
    StepError write(uint8_t* const* data, int samples);
    // Encodes what the FIFO still holds as a last short frame, then drains the encoder.
    StepError finish();

    // Time of the last packet written, seconds (the context's position).
    double position() const { return position_; }

private:
    StepError encodeFromFifo(int samples);
    StepError sendFrame(AVFrame* frame);
    StepError writePacket(AVPacket* packet);

    ff::CodecContextPtr encoder_;
    ff::AudioFifoPtr fifo_;
    ff::PacketPtr packet_;
    AVFormatContext* output_ = nullptr;
    int audioOutStream_ = -1;
    int frameSize_ = 0;
    int64_t nextPts_ = 0;    // samples handed to the encoder so far
    int64_t joinOffset_ = 0; // time stamp of the next packet, output stream time base
    double position_ = 0;
    bool finished_ = false;
};
