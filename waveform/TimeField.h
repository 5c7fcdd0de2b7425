// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's start and end time fields. Every edit the user makes posts
// "onTextDidChangeNotify" on the default notification centre with the field itself as
// object (QVariant holding a QObject*); texts set by the program post nothing.

#include <QLineEdit>

class TimeField : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    // Posts the notification; runs after each user edit.
    void textDidChange();
};
