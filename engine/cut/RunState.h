// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pipelines of one run share: the run's record, where its outcome goes, the one output
// file, and the steps every pipeline takes the same way (opening an input, seeking to a cut's
// start, reporting progress, finishing the output, ending the run).

#include <memory>
#include "engine/cut/AudioEncoder.h"
#include "engine/cut/LosslessRecut.h"
#include "engine/cut/OutputFile.h"
#include "engine/cut/PacketReading.h"
#include "engine/cut/StreamCopier.h"

struct ConversionContext;
class RunOutcome;

// Whether the run goes on to its next input.
enum class RunStep { Next, EndRun };

class RunState {
public:
    RunState(ConversionContext* ctx, RunOutcome& outcome);

    ConversionContext& ctx;
    RunOutcome& outcome;
    OutputFile output;
    StreamCopier copier;                   // of a copying run, across its inputs
    std::unique_ptr<AudioEncoder> encoder; // of a re-encoding run
    std::unique_ptr<LosslessRecut> recut;  // of a lossless splice, across its inputs
    // The samples a lossless splice's spans hold, as asked rather than as written, that the
    // written file is held to; -1 once an input's length cannot be known before it is read.
    int64_t spliceSamplesAsked = 0;
    // A join evened in loudness reads each input twice (measure, then encode): the seconds its
    // meter has read so far count towards the progress, and each input's gain is told.
    double measuredSeconds = 0;
    std::string levelNote;

    bool cancelled() const;
    // Opens input i with its decoders.
    StepError openInput(int i, InputState& input) const;
    // The first input's tags, trimmed to the cut's span (a join carries them as they are), and
    // the output's header.
    StepError writeHeader(const InputState& first);
    // Notes the input's start time and seeks to the cut's start less preroll seconds (reading
    // from the start for a join or a cut from 0); returns the stream time reading starts at.
    double seekToStart(int i, InputState& input, double preroll);
    void progress(int i, double position);
    StepError finishOutput();
    void failed(int i, const StepError& error);
    // The output is closed as a complete file, holding all audio of the inputs before, before the
    // failure is published.
    RunStep endRun(int i, const StepError& error);
    // After input i was read: the output finished after the last input (or a cancel), then the
    // input marked converted or failed.
    RunStep inputRead(int i, const StepError& inputProblem);
};
