// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the peaks known so far across the strip, one min/max bar per device pixel column, in
// the look of the strip's artwork (blue on dark). Columns with nothing known are left clear so
// the artwork behind shows; columns only the sketch knows draw the sketch. The picture is kept
// until the size, the pixel ratio or the peaks change, so a repaint costs one image draw.

#include <QImage>
#include <cstdint>
#include <vector>

#include "engine/PeakBuckets.h"

class QPainter;

struct PeakColumn {
    enum Kind : uint8_t { Unknown, Sketch, Exact };
    int16_t lo = 0;
    int16_t hi = 0;
    Kind kind = Unknown;
};

// `columns` columns over a time line of `timelineBuckets` buckets (the duration the strip
// shows), all channels together.
std::vector<PeakColumn> peakColumns(const PeakBuckets& buckets, int columns, double timelineBuckets);

class PeaksPainter {
public:
    // Draws over the whole of `size` (logical pixels); durationSeconds places the buckets
    // (the strip's time line), or, when unknown, the peaks fill the width.
    void paint(QPainter& painter, QSize size, qreal pixelRatio, const PeakBuckets* buckets, double durationSeconds);

private:
    QImage image_;
    const PeakBuckets* drawnBuckets_ = nullptr;
    uint64_t drawnGeneration_ = 0;
    double drawnDuration_ = 0;
};
