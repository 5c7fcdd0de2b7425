// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the time ruler above the strip's waveform: ticks and labels for the stretch in view,
// spaced so that the widest label any scale may write fits between two of them.

class QPainter;
class QRect;
class ViewRange;

class RulerPainter {
public:
    void paint(QPainter& painter, const QRect& band, const ViewRange& view) const;
};
