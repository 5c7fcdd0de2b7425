// SPDX-License-Identifier: GPL-3.0-or-later
// The split editor's undo stack: every kind of edit undone and redone in turn, with the plan
// checked after each step, and edits the plan refuses leaving nothing to undo.
#include "ui/SplitEditor.h"

#include <gtest/gtest.h>
#include <string>

#include "tests/model/SplitPoints.h"

namespace {

// Points, then each part as tick and title: "15000,40000|+,+Middle,-".
std::string describe(const SplitPlan& plan)
{
    // Points print in the order shownPoints returns them, parts in plan order. Two points at 20000
    // and 40000 with three ticked, untitled parts give "20000,40000|+,+,+".
    std::string text;
    for (int64_t point : shownPoints(plan))
        text += (text.empty() ? "" : ",") + std::to_string(point);
    text += "|";
    // The bar has already been appended, so text.back() is valid even for a plan without points. A
    // bar as last character means no part has been written yet, and only then is the comma left
    // out, so the titles used here must not end in a bar.
    for (const SplitPart& part : plan.parts())
        text += std::string(text.back() == '|' ? "" : ",") + (part.ticked ? "+" : "-") + part.title;
    return text;
}

} // namespace

TEST(SplitEditor, EveryEditUndoesAndRedoesToThePlanBeforeAndAfterIt)
{
    // The undo and redo checks below rely on states[i] being the plan before step i and states[i +
    // 1] the plan after it.
    SplitEditor editor;
    editor.reset(60000);
    // The preview is built for the same 60000 ms as the editor, because a plan of another length
    // is refused. Its points fall at 20000 and 40000.
    SplitPlan preview = splitIntoParts(60000, 3).plan;
    preview.setTitle(2, "Encore");
    // The lambdas run only in the loop below, and in this order. Each expected text builds on the
    // edits before it, so moving or inserting a step changes the texts that follow.
    const struct {
        const char* edit;
        std::function<bool()> apply;
        const char* after;
    } steps[] = {
        {"add", [&] { return editor.addPoint(MarkTime::fromMs(20000)); }, "20000|+,+"},
        {"add", [&] { return editor.addPoint(MarkTime::fromMs(40000)); }, "20000,40000|+,+,+"},
        {"move", [&] { return editor.movePoint(0, MarkTime::fromMs(15000)); }, "15000,40000|+,+,+"},
        {"retitle", [&] { return editor.setTitle(1, "Middle"); }, "15000,40000|+,+Middle,+"},
        {"untick", [&] { return editor.setTicked(2, false); }, "15000,40000|+,+Middle,-"},
        {"delete", [&] { return editor.removePoint(0); }, "40000|+,-"},
        {"apply preview", [&] { return editor.applyPlan(preview); }, "20000,40000|+,+,+Encore"},
        {"retitle", [&] { return editor.setTitle(0, "Opening"); }, "20000,40000|+Opening,+,+Encore"},
    };
    std::vector<std::string> states{describe(editor.plan())};
    for (const auto& step : steps) {
        ASSERT_TRUE(step.apply()) << step.edit;
        EXPECT_EQ(describe(editor.plan()), step.after) << step.edit;
        states.push_back(describe(editor.plan()));
    }
    QUndoStack& stack = *editor.undoStack();
    // One command per edit is needed before the stack can be walked by index. It also shows that
    // neighbouring edits of the same kind, such as the two adds, are not merged.
    ASSERT_EQ(stack.count(), int(std::size(steps)));
    // Counting from the size down to 1 keeps the unsigned index from wrapping below zero. Undoing
    // step i - 1 must give states[i - 1], the plan recorded before it was applied.
    for (size_t i = std::size(steps); i > 0; --i) {
        stack.undo();
        EXPECT_EQ(describe(editor.plan()), states[i - 1]) << "undo of " << steps[i - 1].edit;
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        stack.redo();
        EXPECT_EQ(describe(editor.plan()), states[i + 1]) << "redo of " << steps[i].edit;
    }
    // The deleted point's part comes back with its title and tick.
    stack.setIndex(5);
    // Index 5 leaves the first five edits applied and the delete undone. The delete had merged the
    // first two parts into one untitled part, so "Middle" can only come back from what the undo
    // command kept.
    EXPECT_EQ(describe(editor.plan()), "15000,40000|+,+Middle,-");
}

TEST(SplitEditor, RefusedEditsLeaveNothingToUndoAndAResetForgetsTheStack)
{
    SplitEditor editor;
    editor.reset(10000);
    int changes = 0;
    // Connected after the first reset, so the counter covers only the edits that follow.
    QObject::connect(&editor, &SplitEditor::changed, [&] { ++changes; });
    ASSERT_TRUE(editor.addPoint(MarkTime::fromMs(5000)));
    ASSERT_TRUE(editor.addPoint(MarkTime::fromMs(7000)));
    // The edits run while this array is initialised, from top to bottom, and the loop only reads
    // the results. With points at 5000 and 7000 there are two points and three parts, so point 2
    // and part 3 are each one past the last.
    const struct {
        const char* edit;
        bool done;
    } refused[] = {
        {"a point already there", editor.addPoint(MarkTime::fromMs(5000))},
        {"a point at the file's start", editor.addPoint(MarkTime::fromMs(0))},
        {"a point at its end", editor.addPoint(MarkTime::fromMs(10000))},
        {"a move past the next point", editor.movePoint(0, MarkTime::fromMs(7000))},
        {"a move to where it is", editor.movePoint(0, MarkTime::fromMs(5000))},
        {"a point that is not there", editor.removePoint(2)},
        {"a part that is not there", editor.setTicked(3, false)},
        {"the same title", editor.setTitle(0, "")},
        {"a proposal for another file", editor.applyPlan(splitIntoParts(20000, 2).plan)},
    };
    for (const auto& edit : refused)
        EXPECT_FALSE(edit.done) << edit.edit;
    // Both counts come from the two adds above, so the refused edits neither pushed a command nor
    // announced a change. They are checked before the next reset, which empties the stack.
    EXPECT_EQ(editor.undoStack()->count(), 2);
    EXPECT_EQ(changes, 2);
    editor.reset(30000);
    EXPECT_EQ(editor.undoStack()->count(), 0);
    EXPECT_FALSE(editor.hasPoints());
    EXPECT_EQ(editor.plan().durationMs(), 30000);
}
