// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/WaveGeometry.h"

#include <algorithm>
#include <cmath>

namespace wavegeometry {

// Converts between fractions, pixels and rectangles for the strip, keeping no state. stripBands
// divides the height, and the two shading functions differ in their anchors: shadeRects takes
// fractions of the width, shadeRectsAt pixel positions that may lie outside a zoomed view.
int playheadX(float playProgress, int width)
{
    const float x = playProgress * static_cast<float>(width);
    // A file of unknown length gives a progress that is not a number: the playhead stays home.
    if (!std::isfinite(x))
        return 0;
    // Clamped first, because converting a float beyond int's range is undefined.
    return static_cast<int>(std::clamp(x, -1e6f, 1e6f));
}

QVector<QRectF> shadeRects(float leftVal, float rightVal, int width, int height, int shadeHeight)
{
    QVector<QRectF> rects;
    const qreal w = width;
    const qreal top = height - shadeHeight;
    if (leftVal > 0)
        rects.append(QRectF(0, top, leftVal * w, shadeHeight));
    if (rightVal > 0) {
        const qreal x = rightVal * w;
        // An end anchor at 1 leaves no width and adds no rectangle.
        if (w - x > 0)
            rects.append(QRectF(x, top, w - x, shadeHeight));
    }
    return rects;
}

float clickFraction(qreal x, int width, int inset)
{
    // Needs a width above twice the inset. At width 800 and inset 10, x = 205 gives 195 / 780 =
    // 0.25.
    return static_cast<float>((x - inset) / (width - 2 * inset));
}

StripBands stripBands(int width, int height, int scrollBarHeight)
{
    StripBands bands;
    const int bottom = std::max(0, height - std::max(scrollBarHeight, 0));
    // Tests the full height, so the scroll bar's appearance does not switch the bands off.
    if (height < kBandsMinHeight) {
        bands.wave = QRect(0, 0, width, bottom);
        return bands;
    }
    bands.overview = QRect(0, 0, width, kOverviewHeight);
    bands.ruler = QRect(0, kOverviewHeight, width, kRulerHeight);
    const int top = kOverviewHeight + kRulerHeight;
    bands.wave = QRect(0, top, width, std::max(0, bottom - top));
    return bands;
}

QVector<QRectF> shadeRectsAt(double leftX, double rightX, int width, int height, int shadeHeight)
{
    QVector<QRectF> rects;
    const qreal w = width;
    const qreal top = height - shadeHeight;
    // A start anchor beyond the right edge shades the full width.
    if (std::isfinite(leftX) && leftX > 0)
        rects.append(QRectF(0, top, std::min(leftX, w), shadeHeight));
    if (std::isfinite(rightX)) {
        // An end anchor left of the view has a negative x and shades everything, where shadeRects
        // would take it as not set.
        const qreal x = std::max(rightX, 0.0);
        if (w - x > 0)
            rects.append(QRectF(x, top, w - x, shadeHeight));
    }
    return rects;
}

} // namespace wavegeometry
