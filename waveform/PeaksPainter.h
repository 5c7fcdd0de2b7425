// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the peaks known so far across the strip, one min/max bar per device pixel column, in
// the look of the strip's artwork (blue on dark). Columns with nothing known are left clear so
// the artwork behind shows; columns only the sketch knows draw the sketch. The picture is kept
// until the size, the pixel ratio or the peaks change, so a repaint costs one image draw.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "engine/peaks/PeakBuckets.h"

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
// `columns` columns from bucket `firstBucket` on, `bucketsPerColumn` each (fractions allowed).
std::vector<PeakColumn> peakColumns(const PeakBuckets& buckets, int columns, double firstBucket, double bucketsPerColumn);

// The stretch of the time line the strip shows (the whole of it when spanSeconds is 0), and
// finer peaks of part of it for zooms below the whole file's buckets.
struct PeaksView {
    double startSeconds = 0;
    double spanSeconds = 0;
    const PeakBuckets* fine = nullptr;
    int64_t fineFirstSample = 0;
};

class PeaksPainter {
public:
    // Draws over `area` (logical pixels); durationSeconds places the buckets (the strip's time
    // line), or, when unknown, the peaks fill the width. Zoomed in further than the buckets
    // reach, columns the fine peaks do not cover yet are drawn dimmed from the buckets.
    void paint(QPainter& painter, QRect area, qreal pixelRatio, const PeakBuckets* buckets, double durationSeconds,
               const PeaksView& view = {});

private:
    QImage image_;
    const PeakBuckets* drawnBuckets_ = nullptr;
    uint64_t drawnGeneration_ = 0;
    double drawnDuration_ = 0;
    PeaksView drawnView_;
    uint64_t drawnFineGeneration_ = 0;
};
