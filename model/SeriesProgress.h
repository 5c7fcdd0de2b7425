// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a split's series of cuts has come: the part running, the parts written, the plan of
// a later part that refused, and each written part's engine note. A front end tells it how
// each part's run ended and shows what it holds.

#include <optional>
#include <string>
#include <vector>

#include "engine/cut/Shortfall.h"
#include "model/ConversionRun.h"
#include "model/PartSeries.h"

class SeriesProgress {
public:
    SeriesProgress() = default; // no series: a single run
    // The series is the caller's and must outlive this.
    explicit SeriesProgress(const PartSeries& parts) : parts_(&parts) {}

    bool active() const { return parts_ != nullptr; }
    int count() const { return parts_ ? parts_->count : 0; }
    int index() const { return index_; } // the part running, 0-based
    int written() const { return written_; }
    const RunPlan& refused() const { return refused_; }
    const std::string& lastOutput() const { return lastOutput_; }

    struct PartNote {
        int number = 0; // 1-based
        std::string note;
    };
    const std::vector<PartNote>& notes() const { return notes_; }
    struct ShortPart {
        int number = 0; // 1-based
        Shortfall shortfall;
        std::string fileName; // the name it was written under
    };
    // The parts written shorter than asked: such a series is no plain success.
    const std::vector<ShortPart>& shortParts() const { return shortParts_; }

    // The running part ended in `phase`: a success counts as written, with its output, its
    // note and what it lacks.
    void countPart(RunPhase phase, const std::string& outputPath, const std::string& engineNote,
                   const Shortfall& shortfall);
    // After a part that succeeded, the next part's plan, made now so that a name the parts
    // before took is numbered; it becomes the running part. Nothing when the series ends: a
    // failure, a cancel, the last part, or a refused plan (then kept in refused()).
    std::optional<RunPlan> nextPart(RunPhase phase, bool cancelling);
    // The whole series, given how its last run ended.
    RunPhase phase(RunPhase lastPhase) const;

private:
    const PartSeries* parts_ = nullptr;
    int index_ = 0;
    int written_ = 0;
    RunPlan refused_;
    std::string lastOutput_;
    std::vector<PartNote> notes_;
    std::vector<ShortPart> shortParts_;
};
