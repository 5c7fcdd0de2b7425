// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place a run's outcome becomes what the front ends read: the steps only return a
// StepError, and this records its text (EngineError.h) before the status byte that announces
// the failure, and the note of a cut that missed its marks and what a short cut lacks
// (EngineNote.h) before the run returns.

#include <string>
#include "engine/cut/Shortfall.h"
#include "engine/ffmpeg/StepError.h"

struct ConversionContext;

class RunOutcome {
public:
    // Forgets the previous run's failure and note.
    explicit RunOutcome(ConversionContext* ctx);
    // Publishes the note, if any.
    ~RunOutcome();
    RunOutcome(const RunOutcome&) = delete;
    RunOutcome& operator=(const RunOutcome&) = delete;

    // Input i failed: the reason is readable by the time a poll sees its status.
    void inputFailed(int i, const StepError& error);
    // The run is refused before any input is touched.
    void refused(const std::string& reason);
    // What the user should know about a run that succeeds; the last one given stands.
    void note(std::string text) { note_ = std::move(text); }
    // A cut written shorter than its span; published with the note.
    void shortWrite(Shortfall shortfall) { shortfall_ = std::move(shortfall); }

private:
    ConversionContext* ctx_;
    std::string note_;
    Shortfall shortfall_;
};
