// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/PeaksPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The artwork's colours: its background, and its bars (#2a82da at 0.8) over that background.
const QRgb kBackground = qRgb(0x14, 0x14, 0x16);
const QRgb kBar = qRgb(0x25, 0x6c, 0xb3);
// Full scale reaches this fraction of the half height, like the artwork's tallest bars.
constexpr double kHeadroom = 0.9;

PeakColumn exactColumn(const PeakBuckets& buckets, int64_t from, int64_t to) {
    PeakColumn column{INT16_MAX, INT16_MIN, PeakColumn::Exact};
    buckets.merge(from, to, column.lo, column.hi);
    return column;
}

PeakColumn sketchColumn(const PeakBuckets& buckets, double middleBucket) {
    const std::vector<int16_t>& sketch = buckets.sketch();
    const int perSlot = buckets.format().valuesPerBucket();
    const int64_t slotCount = int64_t(sketch.size()) / perSlot;
    if (slotCount == 0 || buckets.expectedCount() <= 0 || middleBucket >= double(buckets.expectedCount()))
        return {};
    const int64_t slot = std::clamp<int64_t>(int64_t(middleBucket * slotCount / double(buckets.expectedCount())), 0, slotCount - 1);
    PeakColumn column{INT16_MAX, INT16_MIN, PeakColumn::Sketch};
    mergeBuckets(sketch.data() + slot * perSlot, 1, buckets.format().channels, column.lo, column.hi);
    return column;
}

int yOf(int16_t value, int height) {
    const double half = height / 2.0;
    return int(std::lround(half - value / 32767.0 * half * kHeadroom));
}

} // namespace

std::vector<PeakColumn> peakColumns(const PeakBuckets& buckets, int columns, double timelineBuckets) {
    std::vector<PeakColumn> out(size_t(std::max(columns, 0)));
    if (columns <= 0 || !(timelineBuckets > 0))
        return out;
    const std::vector<PeakBuckets::Span> known = buckets.knownSpans();
    const bool sketched = buckets.hasSketch();
    const double perColumn = timelineBuckets / columns;
    size_t span = 0;
    for (int x = 0; x < columns; ++x) {
        const int64_t from = int64_t(std::floor(x * perColumn));
        const int64_t to = std::max(from + 1, int64_t(std::floor((x + 1) * perColumn)));
        while (span < known.size() && known[span].end <= from)
            ++span;
        // Known buckets of this column, if any: the span the column starts in or one that starts inside it.
        if (span < known.size() && known[span].begin < to) {
            out[size_t(x)] = exactColumn(buckets, std::max(from, known[span].begin), std::min(to, known[span].end));
        } else if (sketched) {
            out[size_t(x)] = sketchColumn(buckets, (from + to) / 2.0);
        }
    }
    return out;
}

void PeaksPainter::paint(QPainter& painter, QSize size, qreal pixelRatio, const PeakBuckets* buckets,
                         double durationSeconds) {
    if (!buckets || size.isEmpty())
        return;
    if (!std::isfinite(durationSeconds))
        durationSeconds = 0; // unknown: the peaks fill the width
    const QSize device = (QSizeF(size) * pixelRatio).toSize();
    const uint64_t generation = buckets->generation();
    if (image_.size() != device || image_.devicePixelRatio() != pixelRatio || drawnBuckets_ != buckets ||
        drawnGeneration_ != generation || drawnDuration_ != durationSeconds) {
        const PeaksFormat& format = buckets->format();
        double timeline = durationSeconds * format.sampleRate / format.samplesPerBucket;
        if (!std::isfinite(timeline) || timeline <= 0)
            timeline = double(buckets->expectedCount());
        image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        const std::vector<PeakColumn> columns = peakColumns(*buckets, device.width(), timeline);
        QPainter p(&image_);
        for (int x = 0; x < device.width(); ++x) {
            const PeakColumn& c = columns[size_t(x)];
            if (c.kind == PeakColumn::Unknown)
                continue;
            p.fillRect(x, 0, 1, device.height(), QColor(kBackground));
            const int top = yOf(c.hi, device.height());
            const int bottom = std::max(top + 1, yOf(c.lo, device.height())); // silence still shows a line
            p.fillRect(x, top, 1, bottom - top, QColor(kBar));
        }
        p.end();
        image_.setDevicePixelRatio(pixelRatio);
        drawnBuckets_ = buckets;
        drawnGeneration_ = generation;
        drawnDuration_ = durationSeconds;
    }
    painter.drawImage(QPointF(0, 0), image_);
}
