// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineRun.h"

#include "engine/ConversionContext.h"
#include "engine/cut/CopyRun.h"
#include "engine/cut/ExactCutRun.h"
#include "engine/cut/LosslessSpliceRun.h"
#include "engine/cut/Mp3SpliceRun.h"
#include "engine/cut/PacketCutRun.h"
#include "engine/cut/ReencodeRun.h"

EngineRun::EngineRun(ConversionContext* ctx, RunOutcome& outcome) : run_(ctx, outcome) {}

void EngineRun::execute() {
    ConversionContext& ctx = run_.ctx;
    for (;;) {
        if (run_.cancelled())
            break;
        const int i = ctx.currentIndex.load();
        if (convertInput(i) == RunStep::EndRun)
            return;
        ctx.currentIndex.store(i + 1);
        if (i + 1 >= ctx.inputCount)
            break;
    }
    run_.finishOutput(); // a cancel between two inputs still leaves a finished file
}

// A copied cut of one input's span: made exactly where its format allows, and measured in whole
// packets where it does not or where the exact file failed its check.
bool EngineRun::cutOfOneInput(int i) const {
    const ConversionContext& ctx = run_.ctx;
    return !ctx.reEncode && !ctx.isJoin && ctx.inputCount == 1 && ctx.spanSeconds[i] > 0;
}

RunStep EngineRun::convertInput(int i) {
    const bool levelled = run_.ctx.fades.any() || run_.ctx.levelFactor != 1;
    // A splice keeps the sources' samples as they are: no fades, gain or loudness.
    if (isLosslessSplice(run_.ctx)) {
        if (levelled || run_.ctx.loudness.on())
            return run_.endRun(i, levelNeedsEncoding());
        return isMp3Splice(run_.ctx) ? spliceMp3(run_, i) : spliceInput(run_, i);
    }
    // Fades and gains are laid by the exact cuts of one span alone.
    if (levelled && !cutOfOneInput(i))
        return run_.endRun(i, levelNeedsEncoding());
    if (run_.ctx.reEncode)
        return reencodeInput(run_, i);
    if (!cutOfOneInput(i))
        return copyInput(run_, i);
    const double requestedStart = run_.ctx.startSeconds[i];
    const ExactCut exact = cutExactly(run_, i);
    if (exact.done)
        return exact.step;
    if (levelled) // whole packets would be written without the fades or the gain
        return run_.endRun(i, exact.refusal.empty() ? levelNeedsEncoding() : StepError{AVERROR_INVALIDDATA, exact.refusal});
    run_.ctx.startSeconds[i] = requestedStart;
    return cutWholePackets(run_, i, exact.refusal);
}
