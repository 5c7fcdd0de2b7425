// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one decode loop of the engine: send a packet, receive its frames, drain the decoder at the
// end. A packet or frame the decoder refuses is damaged input and is stepped over, as a player
// does; only running out of memory ends the loop with a failure.

#include <atomic>
#include <functional>
#include "engine/ffmpeg/PlayedWindow.h"
#include "engine/ffmpeg/StepError.h"

// Gets every decoded frame; its result says whether decoding goes on.
using FrameSink = std::function<StepResult(const AVFrame*)>;

// Sends packet (null drains the decoder) and hands each frame it gives to sink, in frame.
StepResult decodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, const FrameSink& sink);

// Pulls the decoded frames of one stream of an open input: reads its packets, sends them to its
// decoder and drains the decoder once the input ends. Frames come trimmed to what a gapless
// player plays of them (PlayedWindow).
class FrameReader {
public:
    enum class Status { Frame, End, Failed };
    struct Result {
        Status status = Status::End;
        StepError error; // with Failed
    };

    FrameReader(AVFormatContext* format, int stream, AVCodecContext* decoder);

    // The next frame of the stream into frame; End at its end or once cancel is set.
    Result next(AVFrame* frame, const std::atomic<bool>* cancel = nullptr);
    // After a seek: the decoder forgets what it held and reading goes on from the new place.
    void restart();

private:
    Result feed();

    AVFormatContext* format_;
    int stream_;
    AVCodecContext* decoder_;
    PlayedWindow window_;
    ff::PacketPtr packet_ = ff::makePacket();
    bool drained_ = false; // the flush packet went to the decoder
};
