// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/ReencodeRun.h"

#include <algorithm>
#include <cmath>
#include "engine/ConversionContext.h"
#include "engine/cut/InputAudio.h"

namespace {

// Seconds decoded before a re-encoded cut's start, so that its first frame decodes cleanly.
constexpr double kDecoderPreroll = 0.5;

StepError startEncodedOutput(RunState& run, const InputState& first) {
    if (StepError error = run.output.create())
        return error;
    run.encoder = std::make_unique<AudioEncoder>();
    if (StepError error = run.encoder->open(run.ctx, run.output.format()))
        return error;
    return run.writeHeader(first);
}

InputResult decodeAndEncode(RunState& run, int i, InputState& input, double readFrom) {
    if (input.selectedAudioStream < 0)
        return {{}, {AVERROR_STREAM_NOT_FOUND, "the file holds no audio"}};
    ConversionContext& ctx = run.ctx;
    AudioEncoder& encoder = *run.encoder;
    InputAudio audio(&ctx, input.selectedDecoder(), encoder);
    if (StepError error = audio.setUp())
        return {error, {}};
    const double span = ctx.spanSeconds[i];
    if (!ctx.isJoin) {
        const int64_t limit = span > 0 ? std::llround(span * encoder.context()->sample_rate) : 0;
        audio.setWindow(std::max(ctx.startSeconds[i], 0.0), limit, readFrom);
    }
    InputResult result = readPackets(input, ctx, [&](const AVPacket* packet) -> StepResult {
        if (!ctx.isJoin && (span <= 0 || audio.limitReached()))
            return StepResult::finished();
        run.progress(i, encoder.position());
        if (packet->stream_index != input.selectedAudioStream)
            return {};
        return audio.decodePacket(packet);
    });
    if (result.runError)
        return result;
    result.runError = audio.flush();
    ctx.position = encoder.position();
    if (!result.inputProblem)
        result.inputProblem = emptyResult(audio.samplesWritten() > 0, ctx.isJoin || span > 0, run.cancelled());
    return result;
}

} // namespace

RunStep reencodeInput(RunState& run, int i) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return run.endRun(i, error);
    if (i == 0) {
        if (StepError error = startEncodedOutput(run, input))
            return run.endRun(i, error);
    }
    const double readFrom = run.seekToStart(i, input, kDecoderPreroll);
    const InputResult read = decodeAndEncode(run, i, input, readFrom);
    if (read.runError)
        return run.endRun(i, read.runError);
    return run.inputRead(i, read.inputProblem);
}
