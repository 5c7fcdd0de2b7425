// SPDX-License-Identifier: GPL-3.0-or-later
// A split's parts, one run each, under the one progress window: the second bar counts the
// parts (model/SeriesProgress holds how far the series has come), and one report follows the last.
#include "ui/ProgressWindowController.h"

#include "model/MessageKeys.h"
#include "model/PartSeries.h"
#include "model/ShortfallText.h"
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
    series_ = SeriesProgress(series);
    runModally(first.info);
    reportSeries();
    const RunPhase phase = series_.phase(last_.phase);
    series_ = SeriesProgress(); // the series is the caller's: nothing here may outlive it
    return phase;
}

void ProgressWindowController::countWrittenPart(const RunSnapshot& s)
{
    series_.countPart(s.phase, s.outputPath, s.engineNote, s.shortfall);
}

// The next part starts at once. A cancel, a failure or a refused plan ends the series instead.
bool ProgressWindowController::startNextPart(const RunSnapshot& s)
{
    std::optional<RunPlan> next = series_.nextPart(s.phase, cancelling_);
    if (!next)
        return false;
    ConversionRun::copyResultsToItems(s.phase);
    run_.reset(); // its worker has returned: the context is free for the next one
    run_ = std::make_unique<ConversionRun>(next->info);
    singleProgress->setValue(0);
    showPartCount();
    return true;
}

void ProgressWindowController::showPartCount()
{
    const int count = series_.count();
    totalTxt->setText(partOfParts(series_.index() + 1, count));
    totalProgress->setValue(series_.written() * 100 / count);
}

// Said whenever a series stops short after writing parts: they are kept, not rolled back.
QString ProgressWindowController::withPartsKept(const QString& message) const
{
    if (series_.written() == 0)
        return message;
    const QString kept = localized(key::partsKept).arg(series_.written()).arg(series_.count());
    return message.isEmpty() ? kept : message + QStringLiteral("\n\n") + kept;
}

void ProgressWindowController::reportSeries()
{
    switch (series_.phase(last_.phase)) {
    case RunPhase::Succeeded:
        reportSeriesSuccess();
        return;
    case RunPhase::Failed:
        if (!series_.refused().ok()) {
            showRefusal(series_.refused().key, withPartsKept(text(refusalDetail(series_.refused()))).toStdString());
        } else {
            QString message = localized(key::partFailed).arg(series_.index() + 1).arg(series_.count());
            if (!last_.engineError.empty())
                message += QStringLiteral("\n\n") + text(last_.engineError);
            platform::runAlertPanel(QString(), withPartsKept(message));
        }
        return;
    default:
        // A cancelled single cut is not reported; a series is when it leaves parts behind.
        if (series_.written() > 0)
            platform::runAlertPanel(QString(), withPartsKept(localized(key::partsCancelled)));
        return;
    }
}

void ProgressWindowController::reportSeriesSuccess()
{
    const std::string folder = std::filesystem::path(series_.lastOutput()).parent_path().string();
    QString message = localized(key::partsWritten).arg(series_.written()) + QStringLiteral("\n\n") + text(folder);
    // Parts written shorter than asked come first, and the report is no plain success.
    for (const SeriesProgress::ShortPart& part : series_.shortParts())
        message += QStringLiteral("\n\n") + partOfParts(part.number, series_.count()) + QStringLiteral(": ")
                   + localized(key::writtenShort) + QStringLiteral(": ")
                   + text(describeShortfall(part.shortfall, platform::localizedText) + " (" + part.fileName + ")");
    for (const SeriesProgress::PartNote& note : series_.notes())
        message += QStringLiteral("\n\n") + partOfParts(note.number, series_.count()) + QStringLiteral(": ")
                   + text(note.note);
    platform::runAlertPanel(series_.shortParts().empty() ? localized(key::done) : QString(), message);
}
