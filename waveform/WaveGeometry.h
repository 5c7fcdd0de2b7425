// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the strip draws and what a click means, as plain functions of the view's size.
// Positions along the strip are fractions of its width. Shading sits on the bottom edge,
// like the playhead image it matches in height.

#include <QRect>
#include <QVector>

namespace wavegeometry {

// x of the playhead's left edge: progress x width, truncated toward zero.
int playheadX(float playProgress, int width);

// Rectangles (widget coordinates, y down) shaded outside the span: left of the start anchor
// and right of the end anchor, `shadeHeight` tall on the bottom edge. An anchor at 0 or
// below is not set and shades nothing.
QVector<QRectF> shadeRects(float leftVal, float rightVal, int width, int height, int shadeHeight);

// Fraction of the duration a click at x means: the clickable strip is inset by `inset`
// on each side. Not clamped: clicks in the inset give fractions below 0 or above 1.
float clickFraction(qreal x, int width, int inset);

// The strip from the top: a thin overview of the whole file, the time ruler, the waveform,
// and at the bottom the scroll bar while zoomed (`scrollBarHeight`, 0 when hidden). A strip
// lower than kBandsMinHeight is all waveform.
constexpr int kOverviewHeight = 10;
constexpr int kRulerHeight = 18;
constexpr int kBandsMinHeight = 80;
struct StripBands {
    QRect overview;
    QRect ruler;
    QRect wave;
};
StripBands stripBands(int width, int height, int scrollBarHeight);

// The same shading for a zoomed view, from the anchors' x (NaN: not set), clipped to the width.
QVector<QRectF> shadeRectsAt(double leftX, double rightX, int width, int height, int shadeHeight);

} // namespace wavegeometry
