// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's split points: the editor with its undo stack, the list of parts under the
// strip, the marks on the strip, the dialog of the ways of placing points and the search for
// pauses behind it. The cutter controller owns one and tells it when a file comes or goes.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "ui/SplitEditor.h"

class PauseSearchRun;
class QAbstractButton;
class QAction;
class QComboBox;
class QProgressDialog;
class QSplitter;
class QTableView;
class QToolButton;
class SplitPartsModel;
class WaveformStrip;
struct PauseSettings;
struct SplitFile;
struct SplitRequest;

class CutterSplits : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget* window = nullptr;
        WaveformStrip* strip = nullptr;
        QTableView* list = nullptr;
        QWidget* listPane = nullptr;      // the list with the choice of what Start writes above it
        QComboBox* output = nullptr;      // that choice, in the order of PartsOutput
        QSplitter* splitter = nullptr;   // the strip above, the list below
        QToolButton* addButton = nullptr; // a point at the playhead
        QToolButton* waysButton = nullptr; // its menu: the ways of placing points, saving a sheet
        QAbstractButton* startButton = nullptr; // its title says what Start writes
    };

    // What Start writes of the ticked parts: each into a file of its own, or all of them, in
    // order, into one file. The choice is remembered from one session to the next.
    enum class PartsOutput { EachAsFile, TickedAsOne };

    CutterSplits(const Outlets& outlets, QObject* parent = nullptr);
    ~CutterSplits() override;

    SplitEditor& editor() { return editor_; }
    // A new file (durationMs 0 and an empty path when none): no points, nothing to undo.
    void reset(int32_t durationMs, const QString& path);
    // Where the buttons and the menu are usable.
    void setEnabled(bool enabled);
    // Tooltips, and the titles that depend on the points.
    void setTooltips();

    PartsOutput partsOutput() const;
    void setPartsOutput(PartsOutput output);

    void addPointAt(int32_t ms);
    // The span from startMs to endMs marked for removal as one undoable edit: points at its ends,
    // its parts unticked, and the ticked parts then written as one file. False when nothing
    // changed (the span is the whole file, or already left out).
    bool removeSpan(int32_t startMs, int32_t endMs);
    void undo();
    void redo();
    // The dialog of the ways; the result replaces the points as one edit.
    void openWays();
    void saveCueSheet();
    // Removes the point before the selected part (the one after, for the first part).
    void removeSelectedPart();

private:
    void showPlan();
    void showStartTitle();
    void place(const SplitRequest& request);
    SplitFile splitFile() const;
    void searchPauses(const PauseSettings& settings);
    void finishPauseSearch(const struct PauseSearch& search);
    void applyOrRefuse(const struct PlanOutcome& outcome);

    Outlets o_;
    SplitEditor editor_;
    SplitPartsModel* model_ = nullptr;
    QAction* waysAction_ = nullptr;
    QAction* saveCueAction_ = nullptr;
    QString path_;
    std::unique_ptr<PauseSearchRun> search_;
    QPointer<QProgressDialog> searching_;
};
