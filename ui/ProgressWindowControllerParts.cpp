// SPDX-License-Identifier: GPL-3.0-or-later
// A split's parts, one run each, under the one progress window: the second bar counts the
// parts, each part is planned only when its turn comes, and one report follows the last.
#include "ui/ProgressWindowController.h"

#include "model/MessageKeys.h"
#include "model/PartSeries.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "ui/RunRefusal.h"

#include <QLabel>
#include <QProgressBar>
#include <filesystem>

using platform::localized;

namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString partOfParts(int number, int count) { return localized(key::partOfParts).arg(number).arg(count); }

} // namespace

RunPhase ProgressWindowController::showPartsFrom(const PartSeries& series)
{
    if (series.count <= 0)
        return RunPhase::Succeeded;
    const RunPlan first = series.plan(0);
    if (!first.ok()) {
        showRunRefusal(first);
        return RunPhase::Failed;
    }
    series_ = SeriesState();
    series_.parts = &series;
    runModally(first.info);
    reportSeries();
    const RunPhase phase = seriesPhase();
    series_ = SeriesState(); // the series is the caller's: nothing here may outlive it
    return phase;
}

void ProgressWindowController::countWrittenPart(const RunSnapshot& s)
{
    if (!series_.parts || s.phase != RunPhase::Succeeded)
        return;
    ++series_.written;
    series_.lastOutput = s.outputPath;
    if (!s.engineNote.empty())
        series_.notes.push_back(partOfParts(series_.index + 1, series_.parts->count).toStdString() + ": "
                                + s.engineNote);
}

// The next part starts at once, planned now so that a name the parts before took is
// numbered. A cancel, a failure or a refused plan ends the series instead.
bool ProgressWindowController::startNextPart(const RunSnapshot& s)
{
    if (!series_.parts || s.phase != RunPhase::Succeeded || cancelling_
        || series_.index + 1 >= series_.parts->count)
        return false;
    RunPlan next = series_.parts->plan(series_.index + 1);
    if (!next.ok()) {
        series_.refused = std::move(next);
        return false;
    }
    ConversionRun::copyResultsToItems(s.phase);
    ++series_.index;
    run_.reset(); // its worker has returned: the context is free for the next one
    run_ = std::make_unique<ConversionRun>(next.info);
    singleProgress->setValue(0);
    showPartCount();
    return true;
}

void ProgressWindowController::showPartCount()
{
    const int count = series_.parts->count;
    totalTxt->setText(partOfParts(series_.index + 1, count));
    totalProgress->setValue(series_.written * 100 / count);
}

RunPhase ProgressWindowController::seriesPhase() const
{
    if (series_.written == series_.parts->count)
        return RunPhase::Succeeded;
    if (!series_.refused.ok() || last_.phase == RunPhase::Failed)
        return RunPhase::Failed;
    return RunPhase::Cancelled;
}

// Said whenever a series stops short after writing parts: they are kept, not rolled back.
QString ProgressWindowController::withPartsKept(const QString& message) const
{
    if (series_.written == 0)
        return message;
    const QString kept = localized(key::partsKept).arg(series_.written).arg(series_.parts->count);
    return message.isEmpty() ? kept : message + QStringLiteral("\n\n") + kept;
}

void ProgressWindowController::reportSeries()
{
    switch (seriesPhase()) {
    case RunPhase::Succeeded:
        reportSeriesSuccess();
        return;
    case RunPhase::Failed:
        if (!series_.refused.ok()) {
            showRefusal(series_.refused.key, withPartsKept(text(refusalDetail(series_.refused))).toStdString());
        } else {
            QString message = localized(key::partFailed).arg(series_.index + 1).arg(series_.parts->count);
            if (!last_.engineError.empty())
                message += QStringLiteral("\n\n") + text(last_.engineError);
            platform::runAlertPanel(QString(), withPartsKept(message));
        }
        return;
    default:
        // A cancelled single cut is not reported; a series is when it leaves parts behind.
        if (series_.written > 0)
            platform::runAlertPanel(QString(), withPartsKept(localized(key::partsCancelled)));
        return;
    }
}

void ProgressWindowController::reportSeriesSuccess()
{
    const std::string folder = std::filesystem::path(series_.lastOutput).parent_path().string();
    QString message = localized(key::partsWritten).arg(series_.written) + QStringLiteral("\n\n") + text(folder);
    for (const std::string& note : series_.notes)
        message += QStringLiteral("\n\n") + text(note);
    platform::runAlertPanel(localized(key::done), message);
}
