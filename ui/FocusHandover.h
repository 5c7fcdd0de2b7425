// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the cutter's focus goes. The cutter's keys act wherever the focus is except in a text
// field, so the focus must not stay in one after the user has moved on: a click on any of the
// cutter's buttons hands it to the strip (buttons take no focus of their own from a click), and
// Return or Escape in a time field or the folder field ends the edit there and hands it back too.

#include <QObject>
#include <functional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

class FocusHandover : public QObject {
public:
    struct Places {
        QWidget* strip = nullptr;
        std::vector<QAbstractButton*> buttons;
        std::vector<QLineEdit*> timeFields;
        QLineEdit* folderField = nullptr; // the joiner's too; may be null
    };
    // `commit` runs on a time field whose edit the keys end, before the focus moves;
    // `folderKeysAreOurs` says whether the folder field's keys are the cutter's just now.
    FocusHandover(const Places& places, std::function<void(QLineEdit*)> commit,
                  std::function<bool()> folderKeysAreOurs, QObject* parent);

    // The strip holds the focus while a file is shown; without one, no text field keeps it.
    void focusStrip();

private:
    QWidget* strip_;
    std::function<void(QLineEdit*)> commit_;
    std::function<bool()> folderKeysAreOurs_;
};
