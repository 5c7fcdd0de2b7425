// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/RunOutcome.h"

#include "engine/ConversionContext.h"
#include "engine/cut/EngineError.h"
#include "engine/cut/EngineNote.h"

// Ties a run's record to this object's lifetime: construction clears the old error and note, and
// destruction publishes the new note and shortfall. Failures do not wait; their text is set first,
// then the status.
RunOutcome::RunOutcome(ConversionContext* ctx) : ctx_(ctx) {
    clearEngineError();
    clearRunNote();
}

RunOutcome::~RunOutcome() {
    if (!note_.empty())
        setRunNote(note_);
    if (shortfall_.isShort())
        setRunShortfall(shortfall_);
}

void RunOutcome::inputFailed(int i, const StepError& error) {
    setEngineError(ctx_->inputPaths[i], error.reason);
    ctx_->fileStatus[i].store(kStatusFailed);
}

void RunOutcome::refused(const std::string& reason) {
    setEngineError("", reason);
    ctx_->fileStatus[0].store(kStatusFailed);
}
