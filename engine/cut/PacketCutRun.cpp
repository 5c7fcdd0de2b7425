// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/PacketCutRun.h"

#include <algorithm>
#include <cmath>
#include "engine/ConversionContext.h"
#include "engine/cut/CopyRun.h"
#include "engine/cut/PacketCutPlace.h"
#include "engine/cut/RunOutcome.h"
#include "engine/cut/SourceReader.h"
#include "engine/ffmpeg/StreamStart.h"

namespace {

// Times a cut of whole packets is made again with one more packet at an end it missed.
constexpr int kMostWidenings = 3;
// Seconds sought before the start for each packet a cut of whole packets keeps before it.
constexpr double kLeadSeekSeconds = 0.5;

// Packets kept beyond the marks, widened after each measurement that missed an end.
struct Widening {
    int lead = 0;
    int tail = 0;
    int times = 0;
};

// The packets of the span copied into a new output; copiedFrom is the stream time (seconds) of
// the copied stream's first played sample.
InputResult copyMarkedPackets(RunState& run, int i, const Widening& widening, double& copiedFrom) {
    InputState input;
    if (StepError error = run.openInput(i, input))
        return {error, {}};
    run.copier = StreamCopier();
    if (StepError error = startCopiedOutput(run, input))
        return {error, {}};
    run.seekToStart(i, input, kLeadSeekSeconds * widening.lead);
    if (const AVStream* stream = input.selectedStream())
        copiedFrom = streamStartSeconds(stream);
    return copyPackets(run, i, input, markedPackets(run, i, input, widening.lead, widening.tail));
}

// Where the written file's ends lie among the source's samples, and the note and shortfall they
// give; true when an end that missed asked audio should be copied again wider.
struct Measured {
    StepError error;
    bool widen = false;
};

Measured measureCut(RunState& run, int i, Widening& widening, double copiedFrom, const std::string& refusal) {
    ConversionContext& ctx = run.ctx;
    SourceReader source;
    if (StepError error = source.open(ctx.inputPaths[i]))
        return {{error.code, "cannot measure the cut: " + error.reason}};
    const int rate = source.sampleRate();
    const int64_t played = source.playedSamples();
    const int64_t length = played >= 0 ? played : MarkTime::kUntilTheStreamEnds;
    const int64_t start = ctx.cutFrom[i].sampleAt(rate, length);
    const int64_t end = std::min(ctx.cutTo[i].sampleAt(rate, length), length);
    const int64_t guess = std::llround((run.copier.keptFrom() - copiedFrom) * rate);
    PacketCutPlace place;
    if (StepError error = measurePacketCut(run.output.path(), source, guess, place))
        return {{error.code, "cannot measure the cut: " + error.reason}};
    // A decoder may give nothing for the first packet it is fed: a cut of one packet plays
    // nothing until it has one more before it.
    if (place.played == 0 && widening.times >= kMostWidenings)
        return {{AVERROR_INVALIDDATA, "no audio could be read in the chosen span"}};
    // An end the source has no more audio past is not widened: the file ends there.
    const bool startMissed = place.played == 0 || (place.from > start && place.from > 0);
    const bool endMissed = place.to < end && run.copier.reachedSpanEnd();
    if ((startMissed || endMissed) && widening.times < kMostWidenings) {
        ++widening.times;
        widening.lead += startMissed;
        widening.tail += endMissed;
        return {{}, true};
    }
    run.outcome.note((refusal.empty() ? "" : "the exact cut did not pass its check (" + refusal + "); ") +
                     packetCutNote(place, start, end, rate));
    const int64_t lengthMs = played >= 0 ? played * 1000 / rate : 0;
    run.outcome.shortWrite(packetCutShortfall(place, start, end, rate, ctx.cutFrom[i].wholeMs(lengthMs),
                                              ctx.cutTo[i].wholeMs(lengthMs)));
    return {};
}

} // namespace

RunStep cutWholePackets(RunState& run, int i, const std::string& refusal) {
    const double requestedStart = run.ctx.startSeconds[i];
    for (Widening widening;;) {
        run.ctx.startSeconds[i] = requestedStart; // each copy seeks from the mark again
        double copiedFrom = 0;
        const InputResult read = copyMarkedPackets(run, i, widening, copiedFrom);
        if (read.runError)
            return run.endRun(i, read.runError);
        if (StepError error = run.finishOutput())
            return run.endRun(i, error);
        if (read.inputProblem) {
            run.failed(i, read.inputProblem);
            return RunStep::Next;
        }
        if (run.cancelled())
            return RunStep::Next;
        const Measured measured = measureCut(run, i, widening, copiedFrom, refusal);
        if (measured.widen)
            continue;
        if (measured.error)
            run.failed(i, measured.error);
        else
            run.ctx.fileStatus[i].store(kStatusConverted);
        return RunStep::Next;
    }
}
