// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open reading of a file for the peaks: its best audio stream, a single-threaded decoder
// and positions as sample indexes from the stream's start. Each peaks worker has its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ffmpeg/DecodeLoop.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/mp3/Mp3FrameFeed.h"

class PeaksInput {
public:
    // Opens path (plain files only) and the decoder of its best audio stream.
    StepError open(const std::string& path);

    int sampleRate() const { return decoder_->sample_rate; }
    const AVFormatContext* format() const { return input_.inputFormat.get(); }
    AVCodecID codec() const { return decoder_->codec_id; }
    int channels() const { return decoder_->ch_layout.nb_channels; }
    const AVChannelLayout& channelLayout() const { return decoder_->ch_layout; }
    // Samples the container says the stream holds; -1 when it does not know.
    int64_t estimatedSamples() const;
    // The file's size in bytes; -1 when unknown.
    int64_t fileBytes() const;
    // Whether a seek lands on frames that carry their time, so ranges can start anywhere.
    bool canStartAnywhere() const;
    // Lets seeks trade exactness for speed (a byte estimate where the format has one).
    void allowFastSeek();

    // The frame index of the file when it is an MP3 file (read from the start, all of it: once
    // per file, kept by the caller for later openings); null for any other file.
    std::shared_ptr<const Mp3FrameIndex> indexMp3Frames() const;
    // From now on seeks go by the index's frames: to the frame holding the sample, with the
    // decoder settled on the frames before it, each frame placed by its number. False, and seeks
    // stay the demuxer's, when the index does not describe this input.
    bool seekByFrames(std::shared_ptr<const Mp3FrameIndex> frames);
    // Whether a seek lands exactly: the first frame after it holds the sample sought.
    bool seeksExactly() const { return feed_ != nullptr; }

    // Moves to a frame at or before `sampleIndex` (0 is the stream's start) and resets the decoder.
    StepError seekBefore(int64_t sampleIndex);
    // Moves before `sampleIndex` with the decoder settled on some frames before it (bit reservoir,
    // overlap) and reads the first frame into frame() (`more` false when none came). A seek by the
    // frame index lands exactly; a seek of the demuxer that lands after the sample is tried again
    // from further back (firstBackSeconds before it, then four and sixteen times as far), and at
    // last from the start.
    StepError settleBefore(int64_t sampleIndex, const std::atomic<bool>& cancel, bool& more,
                           double firstBackSeconds = 0.5);
    // Next decoded frame into frame_(); false at the end of the stream or once `cancel` is set.
    bool nextFrame(const std::atomic<bool>& cancel);
    const AVFrame* frame() const { return frame_.get(); }
    // Sample index of the current frame's first sample: from its time stamp, or following on
    // from the previous frame when it has none or one within the time base's rounding.
    int64_t frameStart() const { return frameStart_; }
    bool frameHasTime() const { return frameHasTime_; }
    // Why nextFrame stopped before the stream's end: a read error or no memory. Damaged frames
    // are stepped over as a player does and are no failure.
    const StepError& failure() const { return failure_; }

private:
    bool placeFrame();
    bool dropHead(int count);
    bool nextIndexedFrame(const std::atomic<bool>& cancel);
    bool feedDecoder();
    bool placeIndexedFrame();

    std::string path_;
    InputState input_;
    AVStream* stream_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    std::optional<FrameReader> reader_;
    ff::FramePtr frame_ = ff::makeFrame();
    int64_t frameStart_ = 0;
    int64_t nextStart_ = -1; // where the next frame follows on; -1 after a seek
    bool frameHasTime_ = false;
    StepError failure_;
    // Seeks by frame index: the frames, the first one returned after a seek (those before it
    // settle the decoder), and whether the decoder was sent its end.
    std::unique_ptr<Mp3FrameFeed> feed_;
    ff::PacketPtr packet_;
    int64_t firstWanted_ = 0;
    bool drained_ = false;
};
