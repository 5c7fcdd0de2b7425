// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes one audio file for the preview player and converts it to the interleaved PCM
// format of the output, from any position. FFmpeg only; the file is opened through
// ff::openInput, so a playlist or reference file cannot reach the network.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"

// Interleaved PCM: rate, channel count and a packed sample format.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;

    int bytesPerFrame() const;
    int64_t bytesPerSecond() const { return int64_t(sampleRate) * bytesPerFrame(); }
    bool isValid() const { return sampleRate > 0 && channels > 0 && bytesPerFrame() > 0; }
};

class PreviewDecoder {
public:
    enum class Status { Ok, EndOfFile, Error };

    // The decoder of the file's best audio stream, or null with `error` set.
    static std::unique_ptr<PreviewDecoder> open(const std::string& path, std::string& error);

    // Seconds; NaN when the container does not know.
    double duration() const;
    // The decoded stream's own rate and channel count (packed 16-bit as sample format).
    PcmFormat sourceFormat() const;

    // Sets the PCM format readPcm produces; false with `error` when it cannot be converted to.
    bool setOutputFormat(const PcmFormat& format, std::string& error);
    const PcmFormat& outputFormat() const { return output_; }

    // Moves to `seconds` from the beginning of the file; samples before it are dropped,
    // so the next readPcm starts there.
    bool seek(double seconds, std::string& error);

    // Replaces `out` with the next converted PCM. Ok always brings at least one frame;
    // EndOfFile and Error bring none.
    Status readPcm(std::vector<uint8_t>& out, std::string& error);

private:
    PreviewDecoder() = default;
    Status receiveFrame(std::string& error);
    bool convert(const AVFrame* frame, std::vector<uint8_t>& out, std::string& error);
    void dropBeforeSeekTarget(const AVFrame* frame, std::vector<uint8_t>& out);
    int64_t startTimestamp() const;
    double secondsOf(int64_t timestamp) const;

    InputState input_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    std::optional<FrameReader> reader_;
    ff::SwrPtr swr_;
    ff::FramePtr frame_ = ff::makeFrame();
    int streamIndex_ = -1;
    PcmFormat output_;
    bool resamplerDrained_ = false;
    double seekTarget_ = -1;    // >= 0 while samples before it are to be dropped
};
