// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window of a conversion run, shared by the cutter and the joiner. It starts
// the run on its worker, shows it modally (so the lists and the profile stay still), reads
// its state on a 0.5 s timer, offers Cancel, and reports the end. The main window keeps
// painting throughout: nothing here blocks the event loop. Main thread only.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "model/ConversionRun.h"
#include "model/RunRequest.h"
#include "model/RunPlan.h"
#include "model/SeriesProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace Ui {
class ProgressWindow;
}

class ProgressWindowController : public QObject {
    Q_OBJECT
public:
    // `owner` is the window the progress window stands over (may be nullptr).
    explicit ProgressWindowController(QWidget* owner = nullptr);
    ~ProgressWindowController() override;

    // Runs `info` over the list in use under the modal progress window and reports its end.
    // Returns once the window has closed, the report was answered and the worker has
    // returned; the records then hold each file's status. Returns how the run ended.
    RunPhase showProgressWindow(const RunRequest& info);
    // Runs the parts of a split one after another under one progress window: the first bar
    // follows the current part, the second counts the parts. Cancel or a failure stops the
    // rest; parts already written stay. One report at the end. Returns how the series ended.
    RunPhase showPartsFrom(const PartSeries& series);

    // One timer tick: texts, bars, end detection.
    void refreshProgress();
    // The Cancel button: asks "task" ("No" the default) and cancels on "Yes".
    void closeFrom();

protected:
    // The window's close button cancels without a question, like a confirmed Cancel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Outlets of the "ProgressWindow" layout, loaded on first use.
    QWidget* progressWindow = nullptr;
    QPushButton* btCancel = nullptr;
    QProgressBar* singleProgress = nullptr;
    QProgressBar* totalProgress = nullptr;
    QLabel* singleTxt = nullptr;
    QLabel* totalTxt = nullptr;
    QTimer* refreshTimer = nullptr;

    void loadLayout();
    void runModally(const RunRequest& info);
    void placeOverOwner();
    void showRunState(const RunSnapshot& snapshot);
    void showFileCount(const RunSnapshot& snapshot);
    void beginCancel();
    void endRun(const RunSnapshot& snapshot);
    void finish(const RunSnapshot& snapshot);
    void report(const RunSnapshot& snapshot);

    // ---- A split's parts under the one window (ProgressWindowControllerParts.cpp) ----
    void countWrittenPart(const RunSnapshot& snapshot);
    bool startNextPart(const RunSnapshot& snapshot);
    void showPartCount();
    void reportSeries();
    void reportSeriesSuccess();
    QString withPartsKept(const QString& message) const;

    SeriesProgress series_; // inactive: a single run

    QPointer<QWidget> owner_;
    std::unique_ptr<Ui::ProgressWindow> ui_;
    std::unique_ptr<ConversionRun> run_;
    RunSnapshot last_;
    bool asking_ = false;     // the cancel question is up: the run's end waits for its answer
    bool cancelling_ = false; // cancel asked; the window waits for the worker to return
    bool finished_ = false;
};
