// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one packet loop every pipeline of a run reads its input with, and how its reading ended.

#include "engine/ConversionContext.h"
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/InputState.h"
#include "engine/ffmpeg/StepError.h"

// How the reading of one input ended: a failure that ends the run, or a problem of this input
// only, which marks it failed while the run goes on.
struct InputResult {
    StepError runError;
    StepError inputProblem;
};

// A read error other than the end of the file means the input was not read through.
StepError readProblem(int ret);

// An input that should have given audio but gave none is not reported as converted
// (a window past the real end of the audio, or nothing decodable).
StepError emptyResult(bool wroteAudio, bool audioExpected, bool cancelled);

// Reads the input's packets until its end, a cancel, or a step of handle that is done; a read
// error other than the end of the file is the input's problem, not the run's.
template <typename Handle>
InputResult readPackets(InputState& input, const ConversionContext& ctx, Handle handle) {
    InputResult result;
    ff::PacketPtr packet = ff::makePacket();
    if (!packet) {
        result.runError = {AVERROR(ENOMEM), "out of memory"};
        return result;
    }
    while (!ctx.abortRequested.load()) {
        int ret = av_read_frame(input.inputFormat.get(), packet.get());
        if (ret < 0) {
            result.inputProblem = readProblem(ret);
            break;
        }
        StepResult step = handle(packet.get());
        av_packet_unref(packet.get());
        if (step.error) {
            result.runError = std::move(step.error);
            break;
        }
        if (step.done)
            break;
    }
    return result;
}
