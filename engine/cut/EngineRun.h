// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the engine over the inputs of the conversion context: each input in turn goes
// through the pipeline the run asks for (re-encoding, copying, or a cut of one input that is
// made exactly where its format allows and of whole packets otherwise), into one output.

#include "engine/cut/RunState.h"

class EngineRun {
public:
    // Failures and the note go to outcome.
    EngineRun(ConversionContext* ctx, RunOutcome& outcome);

    void execute();

private:
    RunStep convertInput(int i);
    bool cutOfOneInput(int i) const;

    RunState run_;
};
