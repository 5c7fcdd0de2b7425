// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/OverviewPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "waveform/StripColours.h"
#include "waveform/ViewRange.h"

namespace {
const QColor kOverviewWindow(255, 255, 255, 60);
const QColor kOverviewEdge(0xe0, 0xe0, 0xe6);
const QColor kOverviewPlayhead(0xff, 0x9f, 0x1c);
} // namespace

void OverviewPainter::paint(QPainter& painter, const QRect& band, qreal pixelRatio, const PeakBuckets* buckets,
                            const ViewRange& view, double playheadSeconds)
{
    if (band.isEmpty() || !(view.total() > 0))
        return;
    painter.save();
    painter.fillRect(band, kBandBackground);
    peaks_.paint(painter, band, pixelRatio, buckets, view.total());
    const double scale = band.width() / view.total();
    const double x0 = view.start() * scale;
    const double w = std::max(3.0, view.span() * scale);
    if (view.isWhole()) {
        painter.fillRect(QRectF(std::floor(playheadSeconds * scale), band.top(), 1, band.height()), kOverviewPlayhead);
        painter.restore();
        return;
    }
    const QRectF window(std::min(x0, band.width() - w), band.top(), w, band.height());
    painter.fillRect(window, kOverviewWindow);
    painter.setPen(kOverviewEdge);
    painter.drawRect(window.adjusted(0, 0, -1, -1));
    const double played = playheadSeconds * scale;
    painter.fillRect(QRectF(std::floor(played), band.top(), 1, band.height()), kOverviewPlayhead);
    painter.restore();
}
