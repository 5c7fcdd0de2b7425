// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgressWindowController.h"

#include "model/MessageKeys.h"
#include "model/ShortfallText.h"
#include "platform/Alert.h"
#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "platform/SystemLog.h"
#include "ui_ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include "model/PartSeries.h"
#include "ui/RunRefusal.h"
#include <filesystem>

using platform::localized;

namespace {

constexpr int kTickMs = 500;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString partOfParts(int number, int count) { return localized(key::partOfParts).arg(number).arg(count); }

} // namespace

ProgressWindowController::ProgressWindowController(QWidget* owner) : owner_(owner) {}

ProgressWindowController::~ProgressWindowController()
{
    // Never leaves a worker behind: the run joins it (a run still going is cancelled first).
    run_.reset();
    // The owner window may have taken it down already.
    delete QPointer<QWidget>(progressWindow).data();
}

void ProgressWindowController::loadLayout()
{
    if (progressWindow)
        return;
    ui_ = std::make_unique<Ui::ProgressWindow>();
    progressWindow = new QWidget(owner_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint);
    ui_->setupUi(progressWindow);
    progressWindow->setWindowTitle(QApplication::applicationDisplayName());
    btCancel = ui_->btCancel;
    singleProgress = ui_->singleProgress;
    totalProgress = ui_->totalProgress;
    singleTxt = ui_->singleTxt;
    totalTxt = ui_->totalTxt;
    btCancel->setText(localized("qx"));
    platform::setDarkAppearance(progressWindow);
    progressWindow->installEventFilter(this);
    connect(btCancel, &QPushButton::clicked, this, &ProgressWindowController::closeFrom);
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(kTickMs);
    connect(refreshTimer, &QTimer::timeout, this, &ProgressWindowController::refreshProgress);
}

RunPhase ProgressWindowController::showProgressWindow(const RunRequest& info)
{
    series_ = SeriesProgress();
    runModally(info);
    report(last_);
    return last_.phase;
}

void ProgressWindowController::runModally(const RunRequest& info)
{
    loadLayout();
    asking_ = cancelling_ = finished_ = false;
    last_ = RunSnapshot();
    btCancel->setEnabled(true);
    totalProgress->setValue(0);
    singleProgress->setValue(0);
    singleTxt->clear();
    totalTxt->clear();
    if (series_.active())
        showPartCount();
    run_ = std::make_unique<ConversionRun>(info);
    refreshTimer->start();
    placeOverOwner();

    platform::runModalForWindow(progressWindow);

    // The session only ends by finish(), which waits for the worker; this covers a window
    // that went away some other way, so no worker outlives the call (nor starts after it).
    refreshTimer->stop();
    if (!finished_) {
        cancelling_ = true;
        run_->cancel();
        run_->wait();
        endRun(run_->poll());
    }
    progressWindow->hide();
    run_.reset();
}

// Over the middle of the window it stands for, whatever the window manager would choose.
void ProgressWindowController::placeOverOwner()
{
    if (!owner_)
        return;
    progressWindow->adjustSize();
    QRect frame = progressWindow->frameGeometry();
    frame.moveCenter(owner_->frameGeometry().center());
    progressWindow->move(frame.topLeft());
}

void ProgressWindowController::refreshProgress()
{
    if (!run_ || finished_)
        return;
    const RunSnapshot snapshot = run_->poll();
    showRunState(snapshot);
    // The end waits for the answer to a cancel question still on screen, and for the
    // worker: the output is final (complete or removed) only once it has returned.
    if (snapshot.phase == RunPhase::Running || asking_ || !run_->workerReturned())
        return;
    endRun(run_->poll());
}

// A series goes on with its next part under the same window; anything else ends here.
void ProgressWindowController::endRun(const RunSnapshot& s)
{
    countWrittenPart(s);
    if (!startNextPart(s))
        finish(s);
}

void ProgressWindowController::showRunState(const RunSnapshot& s)
{
    if (cancelling_) {
        singleTxt->setText(localized("qxz"));
    } else if (s.fileProgress >= 0 && s.currentIndex < s.jobCount && !s.currentFile.empty()) {
        singleTxt->setText(localized(key::currentFile)
                           + QStringLiteral("%1 %2% ").arg(text(s.currentFile)).arg(s.fileProgress)
                           + localized(key::fileDone));
    }
    if (series_.active()) {
        showPartCount();
    } else {
        showFileCount(s);
    }
    if (s.fileProgress >= 0 && s.fileProgress <= 100)
        singleProgress->setValue(s.fileProgress);
}

void ProgressWindowController::showFileCount(const RunSnapshot& s)
{
    const int32_t done = std::max(s.currentIndex, 0);
    totalTxt->setText(QStringLiteral("%1 ").arg(done) + localized(key::filesDoneOf)
                      + QStringLiteral(" %1 ").arg(s.jobCount) + localized(key::files));
    if (s.jobCount > 0)
        totalProgress->setValue(std::min(done, s.jobCount) * 100 / s.jobCount);
}

void ProgressWindowController::closeFrom()
{
    if (!run_ || finished_ || cancelling_ || asking_)
        return;
    asking_ = true;
    const int answer = platform::runAlertPanel(QString(), localized(key::cancelQuestion),
                                               QStringLiteral("No"), QStringLiteral("Yes"));
    asking_ = false;
    if (answer == platform::AlertAlternateReturn)
        beginCancel();
}

// The window stays up, saying so, until the worker has returned: a new run or the user's
// next look into the folder must not meet a half-written file.
void ProgressWindowController::beginCancel()
{
    if (!run_ || finished_ || cancelling_)
        return;
    cancelling_ = true;
    run_->cancel();
    btCancel->setEnabled(false);
    singleTxt->setText(localized("qxz"));
    qCInfo(splicerLog, "conversion cancelled");
}

void ProgressWindowController::finish(const RunSnapshot& s)
{
    finished_ = true;
    refreshTimer->stop();
    last_ = s;
    if (s.phase == RunPhase::Succeeded)
        singleProgress->setValue(100);
    if (series_.active())
        showPartCount();
    else if (s.phase == RunPhase::Succeeded)
        totalProgress->setValue(100);
    ConversionRun::copyResultsToItems(s.phase);
    platform::stopModal();
}

void ProgressWindowController::report(const RunSnapshot& s)
{
    if (s.phase == RunPhase::Succeeded && s.shortfall.isShort()) {
        // Written, but not what was asked: never reported as plain success.
        QString message = localized(key::writtenShort) + QStringLiteral(": ")
                          + text(describeShortfall(s.shortfall, platform::localizedText)) + QStringLiteral("\n\n")
                          + text(s.outputPath);
        if (!s.engineNote.empty())
            message += QStringLiteral("\n\n") + text(s.engineNote);
        platform::runAlertPanel(QString(), message);
    } else if (s.phase == RunPhase::Succeeded) {
        // The name may have been numbered further while the run lasted: say where it went.
        QString message = localized(key::runSucceeded) + QStringLiteral("\n\n") + text(s.outputPath);
        if (!s.engineNote.empty())
            message += QStringLiteral("\n\n") + text(s.engineNote);
        platform::runAlertPanel(localized(key::done), message);
    } else if (s.phase == RunPhase::Failed) {
        QString message = localized(key::runFailed);
        if (!s.engineError.empty())
            message += QStringLiteral("\n\n") + text(s.engineError);
        platform::runAlertPanel(QString(), message);
    }
}

bool ProgressWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == progressWindow && event->type() == QEvent::Close && run_ && !finished_) {
        beginCancel();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// A split's parts, one run each, under the one progress window: the second bar counts the
// parts (model/SeriesProgress holds how far the series has come), and one report follows the last.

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
