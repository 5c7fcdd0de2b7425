// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplitProposal.h"

#include <QFile>

#include "model/SplitWays.h"

std::optional<PlanOutcome> proposedPlan(const SplitRequest& request, const SplitFile& file)
{
    const int32_t durationMs = file.durationMs;
    switch (request.way) {
    case SplitRequest::Way::Parts:
        return splitIntoParts(durationMs, request.count, file.shortestPartMs);
    case SplitRequest::Way::Every:
        return splitEveryText(durationMs, request.every.toStdString(), file.shortestPartMs);
    case SplitRequest::Way::At:
        return splitAtList(durationMs, request.at.toStdString());
    case SplitRequest::Way::Cue: {
        const CueOutcome read = readCueSheetFile(QFile::encodeName(request.cuePath).toStdString(),
                                                 request.cueEncoding.toStdString());
        if (!read.ok())
            return PlanOutcome{SplitPlan(durationMs), read.key, read.detail};
        return planFromCue(read.sheet, QFile::encodeName(file.path).toStdString(), durationMs);
    }
    case SplitRequest::Way::Pauses:
        break;
    }
    return std::nullopt;
}
