// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/Transcoder.h"

#include "engine/cut/EngineRun.h"
#include "engine/cut/RunOutcome.h"

namespace {

// A run larger than the record's arrays is refused before anything is written.
void refuseOversizedRun(ConversionContext* ctx, RunOutcome& outcome) {
    // Walks the array itself instead of counting to inputCount, which is larger than the array
    // here.
    for (auto& status : ctx->fileStatus)
        status.store(kStatusNotProcessed);
    ctx->fileProgress.store(0);
    ctx->position = 0;
    ctx->currentIndex.store(0);
    outcome.refused("too many files for one run (at most " + std::to_string(kMaxInputs) + ")");
}

} // namespace

void runConversion(ConversionContext* ctx) {
    RunOutcome outcome(ctx);
    // Has to come first: the loop below indexes fileStatus up to inputCount, so a larger count
    // would write past its end.
    if (ctx->inputCount > kMaxInputs) {
        refuseOversizedRun(ctx, outcome);
        return;
    }
    for (int i = 0; i < ctx->inputCount; ++i)
        ctx->fileStatus[i].store(kStatusNotProcessed);
    ctx->fileProgress.store(0);
    ctx->position = 0;
    ctx->currentIndex.store(0);
    // With no inputs the record is still reset, but no EngineRun is built.
    if (ctx->inputCount < 1)
        return;
    EngineRun run(ctx, outcome);
    run.execute();
}
