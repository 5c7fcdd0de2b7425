// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplitEditor.h"

#include <QUndoCommand>
#include <functional>

// Every kind of edit keeps the plan as it was: undoing one puts back the titles and ticks a
// removed point took with it, which no inverse operation on the plan could.
class SplitEdit : public QUndoCommand {
public:
    SplitEdit(SplitEditor& editor, const QString& text) : QUndoCommand(text), editor_(editor) {}

    // Applies the edit to the plan; false when the plan refused it.
    bool apply()
    {
        before_ = editor_.plan();
        if (!change(editor_.editablePlan()))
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

protected:
    virtual bool change(SplitPlan& plan) = 0;

private:
    SplitEditor& editor_;
    SplitPlan before_;
    SplitPlan after_;
    bool applied_ = false;
};

namespace {

class AddPointEdit : public SplitEdit {
public:
    AddPointEdit(SplitEditor& editor, int32_t ms) : SplitEdit(editor, QStringLiteral("add point")), ms_(ms) {}
    bool change(SplitPlan& plan) override { return plan.addPoint(ms_) >= 0; }

private:
    int32_t ms_;
};

class MovePointEdit : public SplitEdit {
public:
    MovePointEdit(SplitEditor& editor, int index, int32_t ms)
        : SplitEdit(editor, QStringLiteral("move point")), index_(index), ms_(ms) {}
    bool change(SplitPlan& plan) override
    {
        return index_ >= 0 && index_ < int(plan.points().size()) && plan.points()[size_t(index_)] != ms_ &&
               plan.movePoint(index_, ms_);
    }

private:
    int index_;
    int32_t ms_;
};

class RemovePointEdit : public SplitEdit {
public:
    RemovePointEdit(SplitEditor& editor, int index) : SplitEdit(editor, QStringLiteral("remove point")), index_(index) {}
    bool change(SplitPlan& plan) override { return plan.removePoint(index_); }

private:
    int index_;
};

class TickPartEdit : public SplitEdit {
public:
    TickPartEdit(SplitEditor& editor, int part, bool ticked)
        : SplitEdit(editor, QStringLiteral("tick part")), part_(part), ticked_(ticked) {}
    bool change(SplitPlan& plan) override
    {
        if (part_ < 0 || part_ >= plan.partCount() || plan.part(part_).ticked == ticked_)
            return false;
        plan.setTicked(part_, ticked_);
        return true;
    }

private:
    int part_;
    bool ticked_;
};

class RetitlePartEdit : public SplitEdit {
public:
    RetitlePartEdit(SplitEditor& editor, int part, std::string title)
        : SplitEdit(editor, QStringLiteral("retitle part")), part_(part), title_(std::move(title)) {}
    bool change(SplitPlan& plan) override
    {
        if (part_ < 0 || part_ >= plan.partCount() || plan.part(part_).title == title_)
            return false;
        plan.setTitle(part_, title_);
        return true;
    }

private:
    int part_;
    std::string title_;
};

class ApplyPlanEdit : public SplitEdit {
public:
    ApplyPlanEdit(SplitEditor& editor, SplitPlan plan) : SplitEdit(editor, QStringLiteral("place points")), plan_(std::move(plan)) {}
    bool change(SplitPlan& plan) override
    {
        if (plan_.durationMs() != plan.durationMs())
            return false; // a proposal made for another file
        plan = plan_;
        return true;
    }

private:
    SplitPlan plan_;
};

} // namespace

SplitEditor::SplitEditor(QObject* parent) : QObject(parent) {}

void SplitEditor::reset(int32_t durationMs)
{
    stack_.clear();
    plan_ = SplitPlan(durationMs);
    emit changed();
}

bool SplitEditor::push(SplitEdit* edit)
{
    if (!edit->apply()) {
        delete edit;
        return false;
    }
    stack_.push(edit);
    return true;
}

bool SplitEditor::addPoint(int32_t ms) { return push(new AddPointEdit(*this, ms)); }
bool SplitEditor::movePoint(int index, int32_t ms) { return push(new MovePointEdit(*this, index, ms)); }
bool SplitEditor::removePoint(int index) { return push(new RemovePointEdit(*this, index)); }
bool SplitEditor::setTicked(int part, bool ticked) { return push(new TickPartEdit(*this, part, ticked)); }
bool SplitEditor::setTitle(int part, const QString& title) { return push(new RetitlePartEdit(*this, part, title.toStdString())); }
bool SplitEditor::applyPlan(const SplitPlan& plan) { return push(new ApplyPlanEdit(*this, plan)); }
