// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split points the strip shows and the hand on them: a press on a point selects it and
// drags it (only that point, kept between its neighbours), Delete asks for its removal. It never
// changes the plan itself: it tells the plan's owner, who edits the plan and sets the marks
// again.

#include <functional>

#include "waveform/SplitMarksPainter.h"

class QKeyEvent;
class QMouseEvent;

class StripSplitPoints {
public:
    struct Calls {
        // Where a time in milliseconds lies on the strip, and the time in seconds under an x.
        std::function<double(double ms)> placeMs;
        std::function<double(double x)> secondsAt;
        std::function<void()> repaint;
        // What the owner is told (the strip's signals).
        std::function<void(int index, int ms)> moved;
        std::function<void(int index)> removeRequested;
        std::function<void(int index)> selected;
    };

    explicit StripSplitPoints(Calls calls);

    void setMarks(SplitMarks marks);
    const SplitMarks& marks() const { return marks_; }
    void select(int index);
    // The point drawn within grip of x, or -1.
    int pointAt(double x) const;

    // True when the event was taken: a press on a point (inside the waveform, `inWave`), a
    // move while a point is dragged, a release ending a drag, Delete on a selected point.
    bool press(QMouseEvent* event, bool inWave);
    bool drag(QMouseEvent* event);
    bool release();
    bool key(QKeyEvent* event);

private:
    Calls calls_;
    SplitMarks marks_;
    int draggedPoint_ = -1;
    MarkTime draggedFrom_;
};
