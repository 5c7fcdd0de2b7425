// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplitEditor.h"

#include <QUndoCommand>
#include <functional>

// Every edit keeps the plan as it was before and after: undoing one puts back the titles and
// ticks a removed point took with it, which no inverse operation on the plan could.
class SplitEdit : public QUndoCommand {
public:
    using Change = std::function<bool(SplitPlan&)>;

    SplitEdit(SplitEditor& editor, const QString& text, Change change)
        : QUndoCommand(text), editor_(editor), change_(std::move(change)) {}

    // Applies the edit to the plan; false when the plan refused it.
    bool apply()
    {
        before_ = editor_.plan();
        if (!change_(editor_.editablePlan()))
            return false;
        after_ = editor_.plan();
        applied_ = true;
        return true;
    }
    void redo() override
    {
        if (applied_) {
            applied_ = false; // the first redo is QUndoStack's echo of apply()
            editor_.announce();
            return;
        }
        editor_.editablePlan() = after_;
        editor_.announce();
    }
    void undo() override
    {
        editor_.editablePlan() = before_;
        editor_.announce();
    }

private:
    SplitEditor& editor_;
    Change change_;
    SplitPlan before_;
    SplitPlan after_;
    bool applied_ = false;
};

SplitEditor::SplitEditor(QObject* parent) : QObject(parent) {}

void SplitEditor::reset(int32_t durationMs)
{
    stack_.clear();
    plan_ = SplitPlan(durationMs);
    emit changed();
}

bool SplitEditor::push(const QString& text, std::function<bool(SplitPlan&)> change)
{
    auto* edit = new SplitEdit(*this, text, std::move(change));
    if (!edit->apply()) {
        delete edit;
        return false;
    }
    stack_.push(edit);
    return true;
}

bool SplitEditor::addPoint(MarkTime at)
{
    return push(QStringLiteral("add point"), [at](SplitPlan& plan) { return plan.addPoint(at) >= 0; });
}

bool SplitEditor::movePoint(int index, MarkTime at)
{
    return push(QStringLiteral("move point"), [index, at](SplitPlan& plan) {
        return index >= 0 && index < int(plan.points().size()) && plan.points()[size_t(index)] != at &&
               plan.movePoint(index, at);
    });
}

bool SplitEditor::removePoint(int index)
{
    return push(QStringLiteral("remove point"), [index](SplitPlan& plan) { return plan.removePoint(index); });
}

bool SplitEditor::setTicked(int part, bool ticked)
{
    return push(QStringLiteral("tick part"), [part, ticked](SplitPlan& plan) {
        if (part < 0 || part >= plan.partCount() || plan.part(part).ticked == ticked)
            return false;
        plan.setTicked(part, ticked);
        return true;
    });
}

bool SplitEditor::setTitle(int part, const QString& title)
{
    return push(QStringLiteral("retitle part"), [part, title = title.toStdString()](SplitPlan& plan) {
        if (part < 0 || part >= plan.partCount() || plan.part(part).title == title)
            return false;
        plan.setTitle(part, title);
        return true;
    });
}

bool SplitEditor::leaveOut(MarkTime start, MarkTime end)
{
    return push(QStringLiteral("remove span"), [start, end](SplitPlan& plan) { return plan.leaveOut(start, end); });
}

// A proposal made for another file is refused.
bool SplitEditor::applyPlan(const SplitPlan& proposal)
{
    return push(QStringLiteral("place points"), [proposal](SplitPlan& plan) {
        if (proposal.durationMs() != plan.durationMs())
            return false;
        plan = proposal;
        return true;
    });
}
