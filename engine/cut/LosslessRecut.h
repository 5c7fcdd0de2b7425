// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cut of lossless audio (PCM, FLAC, ALAC, WavPack) that holds exactly the marked samples:
// the span is decoded and encoded again with the source's own codec and sample format, which
// gives back the very same samples. Several windows of one input, and the inputs of a join one
// after another, go through the one encoder, so the samples follow on with no gap or repeat.
// A level envelope (fades, a gain) may scale them on the way. A gain on lossy audio, asked to
// encode again, takes the same way: the source's codec at the source's bit rate (its samples
// converted where its encoder takes another sample format).

#include <string>

#include <vector>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"
#include "engine/gain/LevelEnvelope.h"

struct InputState;

class LosslessRecut {
public:
    // Codecs whose decode, encoded again with the same sample format, gives back the same samples.
    static bool isLossless(AVCodecID id);
    // Whether stream `in` is lossless audio that can be encoded again into output as it is.
    static bool appliesTo(const AVStream* in, const AVCodecContext* decoder, const AVFormatContext* output);
    // Whether stream `in`, lossy or not, has an encoder of its own codec at its sample rate that
    // output takes: a lossy one then loses what encoding again loses.
    static bool encodesAgain(const AVStream* in, const AVCodecContext* decoder, const AVFormatContext* output);

    // Makes the output stream and its encoder from the input stream's decoder.
    StepError setUp(InputState& input, int stream, AVFormatContext* output);
    // The cut keeps stream-time samples [start, end) of the input stream.
    void setWindow(int64_t start, int64_t end);
    // Stream-time samples [start, end) of each window, in order and apart, laid end to end.
    struct Window {
        int64_t start = 0;
        int64_t end = 0;
    };
    void setWindows(std::vector<Window> windows);

    // The next input of a join, whose stream must decode to the very format the encoder takes
    // (otherwise the reason it cannot follow on); its windows are set afresh.
    StepError continueWith(InputState& input, int stream);
    // Scales the kept samples, the window's first being the envelope's sample 0.
    void setLevel(const LevelEnvelope& level) { level_ = level; }

    // Takes the next packet of the input stream; done once the span is complete.
    StepResult take(const AVPacket* packet);
    // What the input's decoder still holds (after its last packet).
    StepError endInput();
    // Writes what the decoder and the encoder still hold (after the last packet).
    StepError finish();
    // Ends an MP4 file's lossy audio at its last sample, once the file is closed: the muxer
    // ends it after the encoder's last whole frame.
    StepError finishFile(const std::string& path) const;

    int64_t samplesKept() const { return kept_; }
    int64_t samplesHeldAtFullScale() const { return clipped_; }
    int sampleRate() const { return encoder_ ? encoder_->sample_rate : 0; }
    // "aac at 128 kbit/s": the encoder and its bit rate, for saying how lossy audio was encoded.
    std::string encodingText() const;
    double position() const { return sampleRate() ? double(kept_) / sampleRate() : 0; }

private:
    StepResult decode(const AVPacket* packet);
    StepResult keep(const AVFrame* frame);
    StepError queue(const AVFrame* frame, int offset, int count);
    StepError encodeFromFifo(int samples);
    StepError sendFrame(const AVFrame* frame);
    StepError queueConverted(uint8_t** planes, int count);
    StepError useGaplessMp4(AVFormatContext* output);

    AVFormatContext* output_ = nullptr;
    int outIndex_ = -1;
    AVRational inTimeBase_{1, 1};
    AVCodecContext* decoder_ = nullptr; // owned by the input's slot
    // What the first input decodes to, which every input that follows on must decode to too:
    // the encoder of lossy audio may take another sample format, reached through the converter.
    AVSampleFormat sourceFormat_ = AV_SAMPLE_FMT_NONE;
    int sourceBits_ = 0;
    ff::CodecContextPtr encoder_;
    ff::AudioFifoPtr fifo_;
    ff::SwrPtr converter_;  // from the decoder's sample format to the encoder's, when they differ
    ff::FramePtr converted_;
    ff::FramePtr frame_;
    ff::PacketPtr packet_;
    int frameSize_ = 4096;
    std::vector<Window> windows_;
    int64_t nextSample_ = AV_NOPTS_VALUE; // where a frame without a time stamp starts
    int64_t kept_ = 0;     // samples queued for the encoder
    int64_t encoded_ = 0;  // samples sent to the encoder
    bool reachedEnd_ = false;
    bool gaplessMp4_ = false; // lossy audio in MP4, whose priming and end an edit list gives
    int64_t packetSamples_ = 0; // the packets' durations, as the muxer adds them up
    LevelEnvelope level_;
    int64_t clipped_ = 0;
};
