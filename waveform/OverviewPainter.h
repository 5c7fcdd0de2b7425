// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the thin overview of the whole file below a zoomed strip: its peaks, a window over
// the stretch in view and the playhead (only the playhead when the whole file is in view).

#include <QtGlobal>

#include "waveform/PeaksPainter.h"

class QPainter;
class QRect;
class ViewRange;

class OverviewPainter {
public:
    void paint(QPainter& painter, const QRect& band, qreal pixelRatio, const PeakBuckets* buckets,
               const ViewRange& view, double playheadSeconds);

private:
    PeaksPainter peaks_; // keeps its picture between paints
};
