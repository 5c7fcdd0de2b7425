// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output folder bar both views share: the folder field, choosing the folder in a panel,
// revealing it, and the checked output path of a run in that folder. Which name the run
// takes in the folder is the asking view's business. Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "model/OutputName.h"

class QLineEdit;
class QToolButton;
class QWidget;

class OutputFolderBar : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget* window = nullptr; // parent of the folder panel
        QLineEdit* mTextOutput = nullptr;
        QToolButton* mButBrowse = nullptr;
        QToolButton* mButFindTarget = nullptr;
    };
    // The free output path of a run in a checked folder, or the refusal.
    using Namer = std::function<OutputPath(const std::string& folder)>;

    explicit OutputFolderBar(const Outlets& outlets, QObject* parent = nullptr);

    void initOutputPath();
    void setDefaultTooltips();
    void button_browse(QObject* sender);
    void button_find(QObject* sender);
    // Derives mOutputFilename in `folder` with `name`; a refusal leaves it empty.
    OutputPath setOutputFileName(const QString& folder, const Namer& name);
    // What a convert action calls once its own checks passed: trims the folder field, checks
    // the folder, derives the output path. On any problem it shows the alert itself and
    // returns "".
    QString checkedOutputPath(const Namer& name);

    // The folder as typed.
    QString folderText() const;
    void setFolderText(const QString& folder);
    // The path the last derivation chose ("" after a refusal).
    const QString& outputFilename() const { return mOutputFilename; }

private:
    Outlets o_;
    QString mOutputFilename;
};
