// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output folder bar both views share: the folder field, choosing the folder in a panel,
// revealing it, and the folder as a run takes it. Main thread only.

#include <QObject>
#include <QString>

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

    explicit OutputFolderBar(const Outlets& outlets, QObject* parent = nullptr);

    void initOutputPath();
    void setDefaultTooltips();
    void button_browse(QObject* sender);
    void button_find(QObject* sender);
    // The output folder as a run takes it: trailing separators trimmed, in the field too.
    QString outputFolder();

private:
    Outlets o_;
};
