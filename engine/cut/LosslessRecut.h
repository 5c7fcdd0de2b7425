// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cut of lossless audio (PCM, FLAC, ALAC, WavPack) that holds exactly the marked samples:
// the span is decoded and encoded again with the source's own codec and sample format, which
// gives back the very same samples. A level envelope (fades, a gain) may scale them on the way.

#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"
#include "engine/gain/LevelEnvelope.h"

struct InputState;

class LosslessRecut {
public:
    // Whether stream `in` is lossless audio that can be encoded again into output as it is.
    static bool appliesTo(const AVStream* in, const AVCodecContext* decoder, const AVFormatContext* output);

    // Makes the output stream and its encoder from the input stream's decoder.
    StepError setUp(InputState& input, int stream, AVFormatContext* output);
    // The cut keeps stream-time samples [start, end) of the input stream.
    void setWindow(int64_t start, int64_t end);
    // Scales the kept samples, the window's first being the envelope's sample 0.
    void setLevel(const LevelEnvelope& level) { level_ = level; }

    // Takes the next packet of the input stream; done once the span is complete.
    StepResult take(const AVPacket* packet);
    // Writes what the decoder and the encoder still hold (after the last packet).
    StepError finish();

    int64_t samplesKept() const { return kept_; }
    int64_t samplesHeldAtFullScale() const { return clipped_; }
    int sampleRate() const { return encoder_ ? encoder_->sample_rate : 0; }
    double position() const { return sampleRate() ? double(kept_) / sampleRate() : 0; }

private:
    StepResult decode(const AVPacket* packet);
    StepResult keep(const AVFrame* frame);
    StepError encodeFromFifo(int samples);
    StepError sendFrame(const AVFrame* frame);

    AVFormatContext* output_ = nullptr;
    int outIndex_ = -1;
    AVRational inTimeBase_{1, 1};
    AVCodecContext* decoder_ = nullptr; // owned by the input's slot
    ff::CodecContextPtr encoder_;
    ff::AudioFifoPtr fifo_;
    ff::FramePtr frame_;
    ff::PacketPtr packet_;
    int frameSize_ = 4096;
    int64_t start_ = 0, end_ = 0;
    int64_t nextSample_ = AV_NOPTS_VALUE; // where a frame without a time stamp starts
    int64_t kept_ = 0;     // samples queued for the encoder
    int64_t encoded_ = 0;  // samples sent to the encoder
    bool reachedEnd_ = false;
    LevelEnvelope level_;
    int64_t clipped_ = 0;
};
