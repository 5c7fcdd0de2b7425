// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The translucent shading outside the marked span, over the whole file or a zoomed view. With
// split points Start writes the parts, not the span: its shading steps back then.

class CutAnchors;
class QPainter;
class QRect;
class ViewRange;

class SpanShadePainter {
public:
    // Over `bounds` (the strip), `shadeHeight` tall from its foot; fainter when `faint`.
    static void paint(QPainter& painter, const QRect& bounds, int shadeHeight, const CutAnchors& anchors,
                      const ViewRange& view, bool faint);
};
