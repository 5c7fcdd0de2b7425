// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the split points over the strip's waveform: a line at each point (the selected one
// brighter), the number of each part in its middle where it fits, a dimming over parts
// that are left out, and in the lower left corner a caption saying what Start will write. Positions come from the caller's mapping of time to x, so the marks sit
// where the picture, the playhead and a click put the same time in any zoom.

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/MarkTime.h"

class QPainter;

struct SplitMarks {
    std::vector<MarkTime> points;
    std::vector<bool> ticked; // one per part: points.size() + 1
    int32_t durationMs = 0;   // the length shown, where the last part ends
    int selected = -1;
    QString caption; // while there are points: that Start writes the parts, not the span

    // Where a point lies in milliseconds, fractions included (a cue sheet's frame).
    static double msOf(MarkTime at) { return double(at.ticks()) / double(MarkTime::kTicksPerMs); }
};

class SplitMarksPainter {
public:
    // Half the width, in pixels, in which a press takes a point.
    static constexpr int kGrip = 4;

    // `xAtMs` maps a time in milliseconds to an x of the strip.
    void paint(QPainter& painter, const QRect& area, const SplitMarks& marks,
               const std::function<double(double)>& xAtMs) const;

private:
    void paintCaption(QPainter& painter, const QRect& area, const QString& caption) const;
};
