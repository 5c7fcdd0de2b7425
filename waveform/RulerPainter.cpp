// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/RulerPainter.h"

#include <QPainter>
#include <cmath>

#include "waveform/StripColours.h"
#include "waveform/TimeRuler.h"
#include "waveform/ViewRange.h"

namespace {
const QColor kRulerInk(0xc8, 0xc8, 0xcc);
// Room a label needs beyond its own width.
constexpr int kLabelGap = 14;
} // namespace

void RulerPainter::paint(QPainter& painter, const QRect& band, const ViewRange& view) const
{
    if (band.isEmpty() || !(view.total() > 0))
        return;
    painter.save();
    painter.fillRect(band, kBandBackground);
    QFont font = painter.font();
    font.setPixelSize(band.height() - 7);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The widest label any scale may write decides how far apart labels stand.
    const RulerScale widest{1, 1, 3, view.total() >= 3600};
    const double room = metrics.horizontalAdvance(QString::fromStdString(rulerLabel(int64_t(view.total() * 1000), widest))) + kLabelGap;
    const RulerScale scale = chooseRulerScale(view.secondsPerPixel(), room, view.total());
    painter.setPen(kRulerInk);
    for (int64_t ms : rulerTicks(view.start(), view.end(), scale.minorMs)) {
        const int x = int(std::floor(view.xAt(ms / 1000.0)));
        const bool major = ms % scale.stepMs == 0;
        painter.drawLine(x, band.bottom() - (major ? 6 : 3), x, band.bottom());
        if (major)
            painter.drawText(x + 3, band.top() + metrics.ascent() + 1, QString::fromStdString(rulerLabel(ms, scale)));
    }
    painter.restore();
}
