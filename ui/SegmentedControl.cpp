// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

// Builds the row from a button group and a layout that grow and shrink together. The group's ids
// run from 0 without gaps and equal each segment's place in the row, and lookups by segment rely
// on that. A user's click reaches segmentClicked through the group's idClicked, which setChecked
// does not emit, so a selection made from code stays silent.
SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
    // The chosen segment must stand out at a glance, as on a segmented switch.
    setStyleSheet(QStringLiteral(
        "QToolButton { padding: 4px 18px; border: 1px solid palette(mid); background: palette(button); }"
        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
        " border-color: palette(highlight); }"
        "QToolButton:hover:!checked { background: palette(light); }"));
    setSegmentCount(2);
}

void SegmentedControl::setSegmentCount(int count)
{
    // Buttons go from the highest id down, so the ids that stay are still 0 to size - 1: going
    // from 4 to 2 removes 3, then 2.
    while (group_->buttons().size() > count) {
        QAbstractButton* last = group_->button(int(group_->buttons().size()) - 1);
        group_->removeButton(last);
        delete last;
    }
    while (group_->buttons().size() < count) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setMinimumWidth(120);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Taken before the button joins the group, so the size is the next free id.
        int id = int(group_->buttons().size());
        group_->addButton(button, id);
        layout()->addWidget(button);
        if (id == 0)
            button->setChecked(true);
    }
}

int SegmentedControl::segmentCount() const
{
    return int(group_->buttons().size());
}

void SegmentedControl::setLabel(const QString& label, int segment)
{
    if (QAbstractButton* button = group_->button(segment))
        button->setText(label);
}

QString SegmentedControl::labelForSegment(int segment) const
{
    QAbstractButton* button = group_->button(segment);
    return button ? button->text() : QString();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    // An id outside the row finds no button, and the selection stays as it was.
    if (QAbstractButton* button = group_->button(segment))
        button->setChecked(true);
}

int SegmentedControl::selectedSegment() const
{
    // Is -1 when no segment is checked.
    return group_->checkedId();
}

QWidget* SegmentedControl::segmentButton(int segment) const
{
    return group_->button(segment);
}
