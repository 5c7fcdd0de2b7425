// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/CopyRun.h"

#include "engine/ConversionContext.h"
#include "engine/probe/DataLength.h"

// Copies one input at a time into an output that the whole run shares. The first input creates the
// output, the copier's streams and the header, in that order; later inputs are only mapped onto
// those streams. Packets then pass from readPackets to the copier, whose position becomes the
// run's.
StepError startCopiedOutput(RunState& run, InputState& first) {
    if (StepError error = run.output.create())
        return error;
    if (StepError error = run.copier.setUp(first, run.output.format()))
        return error;
    return run.writeHeader(first);
}

InputResult copyPackets(RunState& run, int i, InputState& input, const CopySpan& span) {
    run.copier.startInput(span);
    InputResult result = readPackets(input, run.ctx, [&](AVPacket* packet) {
        run.progress(i, run.copier.position());
        return run.copier.copyPacket(input, packet);
    });
    // A run error goes back at once: the run's position stays as it was and the input is not
    // judged empty.
    if (result.runError)
        return result;
    run.ctx.position = run.copier.position();
    // A problem found while reading is kept, so the check for an empty input cannot replace it.
    if (!result.inputProblem)
        result.inputProblem = emptyResult(run.copier.packetsOfInput() > 0,
                                          run.ctx.isJoin || run.ctx.spanSeconds[i] > 0, run.cancelled());
    return result;
}

CopySpan markedPackets(const RunState& run, int i, const InputState& input, int lead, int tail) {
    const ConversionContext& ctx = run.ctx;
    if (ctx.spanSeconds[i] <= 0)
        return CopySpan::nothing();
    const AVStream* stream = input.selectedStream();
    const int rate = stream ? stream->codecpar->sample_rate : 0;
    // With no stream, rate or known length, played is negative and the marks are resolved against
    // kUntilTheStreamEnds instead.
    const int64_t played = rate > 0 ? checkedPlayedSamples(input.inputFormat.get(), ctx.inputPaths[i], rate) : -1;
    return CopySpan::ofMarks(stream, ctx.cutFrom[i], ctx.cutTo[i], played >= 0 ? played : MarkTime::kUntilTheStreamEnds, lead,
                             tail);
}

RunStep copyInput(RunState& run, int i) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return run.endRun(i, error);
    if (i == 0) {
        if (StepError error = startCopiedOutput(run, input))
            return run.endRun(i, error);
    } else {
        run.copier.mapInput(input);
    }
    run.seekToStart(i, input, 0);
    const CopySpan span = run.ctx.isJoin ? CopySpan() : markedPackets(run, i, input, 0, 0);
    const InputResult read = copyPackets(run, i, input, span);
    if (read.runError)
        return run.endRun(i, read.runError);
    return run.inputRead(i, read.inputProblem);
}
