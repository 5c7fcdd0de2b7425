// SPDX-License-Identifier: GPL-3.0-or-later
// The time ruler and the overview of WaveformStrip, and what it tells assistive tools.
#include "waveform/WaveformStrip.h"

#include <QAccessible>
#include <QPainter>
#include <cmath>

#include "platform/Localization.h"
#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"
#include "waveform/TimeRuler.h"

namespace {
const QColor kRulerBackground(0x1c, 0x1c, 0x1f);
const QColor kRulerInk(0xc8, 0xc8, 0xcc);
const QColor kOverviewWindow(255, 255, 255, 60);
const QColor kOverviewEdge(0xe0, 0xe0, 0xe6);
const QColor kOverviewPlayhead(0xff, 0x9f, 0x1c);
// Room a label needs beyond its own width.
constexpr int kLabelGap = 14;
} // namespace

void WaveformStrip::drawRuler(QPainter& painter)
{
    const QRect band = rulerRect();
    if (band.isEmpty() || !(view_.total() > 0))
        return;
    painter.save();
    painter.fillRect(band, kRulerBackground);
    QFont font = painter.font();
    font.setPixelSize(band.height() - 7);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The widest label any scale may write decides how far apart labels stand.
    const RulerScale widest{1, 1, 3, view_.total() >= 3600};
    const double room = metrics.horizontalAdvance(QString::fromStdString(rulerLabel(int64_t(view_.total() * 1000), widest))) + kLabelGap;
    const RulerScale scale = chooseRulerScale(view_.secondsPerPixel(), room, view_.total());
    painter.setPen(kRulerInk);
    for (int64_t ms : rulerTicks(view_.start(), view_.end(), scale.minorMs)) {
        const int x = int(std::floor(view_.xAt(ms / 1000.0)));
        const bool major = ms % scale.stepMs == 0;
        painter.drawLine(x, band.bottom() - (major ? 6 : 3), x, band.bottom());
        if (major)
            painter.drawText(x + 3, band.top() + metrics.ascent() + 1, QString::fromStdString(rulerLabel(ms, scale)));
    }
    painter.restore();
}

void WaveformStrip::drawOverview(QPainter& painter)
{
    const QRect band = overviewRect();
    if (band.isEmpty() || !(view_.total() > 0))
        return;
    painter.save();
    painter.fillRect(band, kRulerBackground);
    overviewPainter_->paint(painter, band, devicePixelRatioF(), peaks_->buckets().get(), view_.total());
    const double scale = band.width() / view_.total();
    const double x0 = view_.start() * scale;
    const double w = std::max(3.0, view_.span() * scale);
    if (view_.isWhole()) {
        painter.fillRect(QRectF(std::floor(playheadSeconds() * scale), band.top(), 1, band.height()), kOverviewPlayhead);
        painter.restore();
        return;
    }
    const QRectF window(std::min(x0, band.width() - w), band.top(), w, band.height());
    painter.fillRect(window, kOverviewWindow);
    painter.setPen(kOverviewEdge);
    painter.drawRect(window.adjusted(0, 0, -1, -1));
    const double played = playheadSeconds() * scale;
    painter.fillRect(QRectF(std::floor(played), band.top(), 1, band.height()), kOverviewPlayhead);
    painter.restore();
}

// Assistive tools hear where the playhead stands, the marked span and the stretch in view.
void WaveformStrip::describeForAssistiveTools()
{
    if (accessibleName().isEmpty())
        setAccessibleName(platform::localized("bxmc"));
    const double total = view_.total();
    const double from = leftVal_ > 0 ? leftVal_ * total : 0;
    const double to = rightVal_ > 0 ? rightVal_ * total : total;
    const QString text = platform::localized("bxsm")
                             .arg(timeToString(float(playheadSeconds())), timeToString(float(total)),
                                  timeToString(float(from)), timeToString(float(to)),
                                  timeToString(float(view_.start())), timeToString(float(view_.end())));
    if (text == described_)
        return;
    described_ = text;
    setAccessibleDescription(text);
    QAccessibleValueChangeEvent event(this, playheadSeconds());
    QAccessible::updateAccessibility(&event);
}
