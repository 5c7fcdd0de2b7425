// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Transcoder.h"

#include "engine/EngineError.h"
#include "engine/EngineNote.h"
#include "engine/EngineRun.h"

namespace {

// A run larger than the record's arrays is refused before anything is written.
void refuseOversizedRun(ConversionContext* ctx) {
    for (auto& status : ctx->fileStatus)
        status.store(kStatusNotProcessed);
    // The first entry carries the failure for the whole run; the others stay unprocessed.
    ctx->fileStatus[0].store(kStatusFailed);
    ctx->fileProgress.store(0);
    ctx->position = 0;
    ctx->currentIndex.store(0);
    setEngineError("", "too many files for one run (at most " + std::to_string(kMaxInputs) + ")");
}

} // namespace

// Clears the previous run's error and note first, so whatever is set afterwards belongs to this
// run.
void runConversion(ConversionContext* ctx) {
    clearEngineError();
    clearRunNote();
    // Has to come before the loop below, which uses inputCount as its bound on fileStatus.
    if (ctx->inputCount > kMaxInputs) {
        refuseOversizedRun(ctx);
        return;
    }
    for (int i = 0; i < ctx->inputCount; ++i)
        ctx->fileStatus[i].store(kStatusNotProcessed);
    ctx->fileProgress.store(0);
    ctx->position = 0;
    ctx->currentIndex.store(0);
    // An empty run ends here with its progress reset and no error.
    if (ctx->inputCount < 1)
        return;
    EngineRun run(ctx);
    run.execute();
}
