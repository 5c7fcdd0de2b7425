// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split points of the cutter's file: the plan the strip and the list show, edited only
// through an undo stack, so every edit (a point added, moved or removed, a part ticked or
// retitled, a whole proposal applied) can be undone and redone. Opening or removing a file
// starts over with an empty plan and an empty stack.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstdint>
#include <functional>

#include "model/SplitPlan.h"

class SplitEditor : public QObject {
    Q_OBJECT
public:
    explicit SplitEditor(QObject* parent = nullptr);

    const SplitPlan& plan() const { return plan_; }
    bool hasPoints() const { return !plan_.points().empty(); }
    QUndoStack* undoStack() { return &stack_; }

    // A new file (or none, with 0): no points, nothing to undo.
    void reset(int32_t durationMs);

    // Each is one undoable edit; false (and nothing on the stack) when the plan refuses it.
    bool addPoint(MarkTime at);
    bool movePoint(int index, MarkTime at);
    bool removePoint(int index);
    bool setTicked(int part, bool ticked);
    bool setTitle(int part, const QString& title);
    // Marks the span for removal: points at its ends, the parts between unticked (SplitPlan::leaveOut).
    bool leaveOut(MarkTime start, MarkTime end);
    // Replaces the whole plan (a proposal from the ways of placing points).
    bool applyPlan(const SplitPlan& plan);

    // The commands' side: the plan as they change it.
    SplitPlan& editablePlan() { return plan_; }
    void announce() { emit changed(); }

signals:
    // The plan changed (an edit, an undo, a redo or a reset).
    void changed();

private:
    bool push(const QString& text, std::function<bool(SplitPlan&)> change);

    SplitPlan plan_;
    QUndoStack stack_;
};
