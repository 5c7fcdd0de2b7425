// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row of exclusive segments, each a checkable button with a label. Unlike a tab bar it
// reports every click, including a click on the segment that is already selected.

#include <QWidget>

class QButtonGroup;

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void setSegmentCount(int count);
    int segmentCount() const;
    void setLabel(const QString& label, int segment);
    QString labelForSegment(int segment) const;
    void setSelectedSegment(int segment);
    int selectedSegment() const;

    // The button behind a segment, for tests that click it like a user.
    QWidget* segmentButton(int segment) const;

signals:
    void segmentClicked(int segment);

private:
    QButtonGroup* group_;
};
