// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The encoder's side of the send/receive loop: every packet it has ready, handed on in order.

#include <string>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"

// Receives each packet the encoder has ready into packet and hands it to write (which may move
// or rescale it); the packet is unreferenced after each. `what` names a failure to receive.
template <typename Write>
StepError receivePackets(AVCodecContext* encoder, AVPacket* packet, const char* what, Write write) {
    for (;;) {
        const int ret = avcodec_receive_packet(encoder, packet);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return {};
        if (ret < 0)
            return stepFailure(ret, what);
        StepError error = write(packet);
        av_packet_unref(packet);
        if (error)
            return error;
    }
}
