// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/SpanShadePainter.h"

#include <QPainter>
#include <cmath>

#include "waveform/CutAnchors.h"
#include "waveform/ViewRange.h"
#include "waveform/WaveGeometry.h"

void SpanShadePainter::paint(QPainter& painter, const QRect& bounds, int shadeHeight, const CutAnchors& anchors,
                             const ViewRange& view, bool faint)
{
    const QColor shade = QColor::fromRgbF(0.98f, 0.97f, 0.08f, faint ? 0.18f : 0.6f);
    const float left = anchors.left();
    const float right = anchors.right();
    // An anchor not set (0 or below) leaves its side unshaded in a zoomed view.
    const auto xOf = [&view](float fraction) {
        return fraction > 0 ? view.xAt(double(fraction) * view.total()) : std::nan("");
    };
    const QVector<QRectF> rects =
        view.isWhole() ? wavegeometry::shadeRects(left, right, bounds.width(), bounds.height(), shadeHeight)
                       : wavegeometry::shadeRectsAt(xOf(left), xOf(right), bounds.width(), bounds.height(), shadeHeight);
    for (const QRectF& rect : rects)
        painter.fillRect(rect, shade);
}
