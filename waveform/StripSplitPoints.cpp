// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/StripSplitPoints.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

StripSplitPoints::StripSplitPoints(Calls calls) : calls_(std::move(calls)) {}

void StripSplitPoints::setMarks(SplitMarks marks)
{
    if (draggedPoint_ >= 0 && marks.points.size() != marks_.points.size())
        draggedPoint_ = -1; // the plan changed under the drag: the point dragged may be gone
    // A selection outlives edits of times and labels, not a point added or removed (it would
    // land on another point, which a second Delete would take).
    if (marks.selected < 0 || marks.selected >= int(marks.points.size()))
        marks.selected = marks.points.size() == marks_.points.size() ? marks_.selected : -1;
    marks_ = std::move(marks);
    calls_.repaint();
}

void StripSplitPoints::select(int index)
{
    marks_.selected = index >= 0 && index < int(marks_.points.size()) ? index : -1;
    calls_.repaint();
}

int StripSplitPoints::pointAt(double x) const
{
    int nearest = -1;
    double distance = SplitMarksPainter::kGrip + 0.5;
    for (size_t i = 0; i < marks_.points.size(); ++i) {
        const double d = std::abs(calls_.placeMs(SplitMarks::msOf(marks_.points[i])) - x);
        if (d < distance) {
            distance = d;
            nearest = int(i);
        }
    }
    return nearest;
}

bool StripSplitPoints::press(QMouseEvent* event, bool inWave)
{
    if (!inWave)
        return false;
    const int index = pointAt(event->position().x());
    if (index < 0)
        return false;
    select(index);
    calls_.selected(index);
    if (event->button() == Qt::LeftButton) {
        draggedPoint_ = index;
        draggedFrom_ = marks_.points[size_t(index)];
    }
    return true; // a press on a point never seeks
}

// A dragged point lands on whole milliseconds, the times the user sees, strictly between its
// neighbours (which may lie between two milliseconds: a cue sheet's frames).
bool StripSplitPoints::drag(QMouseEvent* event)
{
    if (draggedPoint_ < 0)
        return false;
    const auto& points = marks_.points;
    const size_t i = size_t(draggedPoint_);
    const int64_t low = i == 0 ? 0 : points[i - 1].wholeMs(marks_.durationMs);
    const int64_t high = i + 1 == points.size() ? marks_.durationMs
                                                : (points[i + 1].ticks() + MarkTime::kTicksPerMs - 1) / MarkTime::kTicksPerMs;
    if (high - low < 2)
        return true;
    const double ms = std::round(calls_.secondsAt(event->position().x()) * 1000);
    marks_.points[i] = MarkTime::fromMs(int64_t(std::clamp(ms, double(low + 1), double(high - 1))));
    calls_.repaint();
    return true;
}

bool StripSplitPoints::release()
{
    if (draggedPoint_ < 0)
        return false;
    const int index = draggedPoint_;
    draggedPoint_ = -1;
    const MarkTime to = marks_.points[size_t(index)];
    if (to == draggedFrom_)
        return true;
    // Back where the plan has it until the owner has taken the move.
    marks_.points[size_t(index)] = draggedFrom_;
    calls_.repaint();
    calls_.moved(index, int(to.wholeMs(marks_.durationMs)));
    return true;
}

bool StripSplitPoints::key(QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) || marks_.selected < 0)
        return false;
    calls_.removeRequested(marks_.selected);
    return true;
}
