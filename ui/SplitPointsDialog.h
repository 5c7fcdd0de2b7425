// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways of placing split points: N equal parts, a part every so long, at given times, at
// the pauses (threshold, shortest pause, shortest part), or the tracks of a cue sheet, read
// in the encoding it was detected in or in one the user picks when the titles look wrong.
// The dialog gathers the choice and shows, before OK, how many parts it gives and where they
// begin (or why it would be refused); the cutter turns it into the plan by the same function.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "engine/peaks/PauseFinder.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

struct SplitRequest {
    enum class Way { Parts, Every, At, Pauses, Cue };
    Way way = Way::Parts;
    int count = 2;
    QString every; // HH:MM:SS.mmm
    QString at;    // times separated by commas
    PauseSettings pauses;
    QString cuePath;
    QString cueEncoding; // "" detects
};

// The file a split divides.
struct SplitFile {
    int32_t durationMs = 0;
    int32_t shortestPartMs = 1; // one frame of its codec: no part can be shorter
    QString path;               // a cue sheet must name it
};

class SplitPointsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitPointsDialog(SplitFile file, QWidget* parent = nullptr);

    SplitRequest request() const;

private:
    QWidget* partsPage();
    QWidget* everyPage();
    QWidget* atPage();
    QWidget* pausesPage();
    QWidget* cuePage();
    void chooseCueSheet();
    void readCueSheet(bool detect);
    void showPreview();

    QComboBox* way_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QSpinBox* count_ = nullptr;
    QLineEdit* every_ = nullptr;
    QLineEdit* at_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QDoubleSpinBox* minPause_ = nullptr;
    QDoubleSpinBox* minPart_ = nullptr;
    QLineEdit* cuePath_ = nullptr;
    QComboBox* cueEncoding_ = nullptr;
    QLabel* cuePreview_ = nullptr;
    QLabel* preview_ = nullptr;
    SplitFile file_;
};
