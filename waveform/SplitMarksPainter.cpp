// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/SplitMarksPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
const QColor kLine(255, 140, 40);
const QColor kSelected(255, 235, 120);
const QColor kLeftOut(0, 0, 0, 140);
const QColor kNumber(255, 255, 255);
const QColor kCaptionBack(0, 0, 0, 170);
const QColor kCaption(255, 190, 120);
constexpr int kCaptionPad = 4;
// Far outside the strip a coordinate only needs its side kept; QPainter takes ints.
double clampX(double x) { return std::clamp(x, -1e6, 1e6); }
} // namespace

void SplitMarksPainter::paint(QPainter& painter, const QRect& area, const SplitMarks& marks,
                              const std::function<double(double)>& xAtMs) const
{
    if (marks.points.empty() || area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    const size_t parts = marks.points.size() + 1;
    const QFontMetrics metrics(painter.font());
    for (size_t part = 0; part < parts; ++part) {
        const double from = clampX(xAtMs(part == 0 ? 0 : SplitMarks::msOf(marks.points[part - 1])));
        const double to = clampX(xAtMs(part + 1 == parts ? marks.durationMs : SplitMarks::msOf(marks.points[part])));
        if (to < area.left() || from > area.right())
            continue;
        const QRectF stretch(from, area.top(), to - from, area.height());
        if (part < marks.ticked.size() && !marks.ticked[part])
            painter.fillRect(stretch, kLeftOut);
        const QString number = QString::number(part + 1);
        if (metrics.horizontalAdvance(number) + 6 < to - from) {
            painter.setPen(kNumber);
            painter.drawText(stretch.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, number);
        }
    }
    for (size_t i = 0; i < marks.points.size(); ++i) {
        const double x = std::floor(clampX(xAtMs(SplitMarks::msOf(marks.points[i])))) + 0.5;
        painter.setPen(QPen(int(i) == marks.selected ? kSelected : kLine, int(i) == marks.selected ? 2 : 1));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    paintCaption(painter, area, marks.caption);
    painter.restore();
}

// Elided to the strip's width, on a dark backing so it reads over any waveform.
void SplitMarksPainter::paintCaption(QPainter& painter, const QRect& area, const QString& caption) const
{
    if (caption.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    const QString text = metrics.elidedText(caption, Qt::ElideRight, area.width() - 4 * kCaptionPad);
    const QRect box(area.left() + kCaptionPad, area.bottom() - metrics.height() - kCaptionPad,
                    metrics.horizontalAdvance(text) + 2 * kCaptionPad, metrics.height());
    painter.fillRect(box, kCaptionBack);
    painter.setPen(kCaption);
    painter.drawText(box, Qt::AlignCenter, text);
}
