// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeriesProgress.h"

#include <filesystem>
#include <utility>

// Keeps the tally of a series of cuts. Each ended run goes to countPart first and then to
// nextPart, because countPart numbers its entries from index_, which nextPart moves on. Without a
// series neither changes anything.
void SeriesProgress::countPart(RunPhase phase, const std::string& outputPath, const std::string& engineNote,
                               const Shortfall& shortfall)
{
    if (!parts_ || phase != RunPhase::Succeeded)
        return;
    ++written_;
    lastOutput_ = outputPath;
    if (shortfall.isShort())
        shortParts_.push_back({index_ + 1, shortfall, std::filesystem::path(outputPath).filename().string()});
    if (!engineNote.empty())
        notes_.push_back({index_ + 1, engineNote});
}

std::optional<RunPlan> SeriesProgress::nextPart(RunPhase phase, bool cancelling)
{
    if (!parts_ || phase != RunPhase::Succeeded || cancelling || index_ + 1 >= parts_->count)
        return std::nullopt;
    RunPlan next = parts_->plan(index_ + 1);
    // A refusal leaves index_ where it is, so written_ stays below count() and phase() reports a
    // failure.
    if (!next.ok()) {
        refused_ = std::move(next);
        return std::nullopt;
    }
    ++index_;
    return next;
}

RunPhase SeriesProgress::phase(RunPhase lastPhase) const
{
    // Tested before lastPhase, so a series with every part written is a success however its last
    // run is said to have ended.
    if (written_ == count())
        return RunPhase::Succeeded;
    if (!refused_.ok() || lastPhase == RunPhase::Failed)
        return RunPhase::Failed;
    return RunPhase::Cancelled;
}
