// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/PeaksPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The artwork's colours: its background, and its bars (#2a82da at 0.8) over that background.
const QRgb kBackground = qRgb(0x14, 0x14, 0x16);
const QRgb kBar = qRgb(0x25, 0x6c, 0xb3);
// A zoom finer than the file's peaks shows them dimmed until the decoded stretch arrives.
const QRgb kSketchBar = qRgb(0x1f, 0x3a, 0x57);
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
    if (columns <= 0 || !(timelineBuckets > 0))
        return std::vector<PeakColumn>(size_t(std::max(columns, 0)));
    return peakColumns(buckets, columns, 0.0, timelineBuckets / columns);
}

std::vector<PeakColumn> peakColumns(const PeakBuckets& buckets, int columns, double firstBucket, double bucketsPerColumn) {
    std::vector<PeakColumn> out(size_t(std::max(columns, 0)));
    if (columns <= 0 || !(bucketsPerColumn > 0) || !std::isfinite(firstBucket))
        return out;
    const std::vector<PeakBuckets::Span> known = buckets.knownSpans();
    const bool sketched = buckets.hasSketch();
    size_t span = 0;
    for (int x = 0; x < columns; ++x) {
        const int64_t from = int64_t(std::floor(firstBucket + x * bucketsPerColumn));
        const int64_t to = std::max(from + 1, int64_t(std::floor(firstBucket + (x + 1) * bucketsPerColumn)));
        if (to <= 0)
            continue;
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

namespace {

// Columns of the shown stretch: from the buckets, or, finer than they reach, from the fine
// peaks where those cover; the rest of such a zoom is only a sketch until they come.
std::vector<PeakColumn> viewColumns(const PeakBuckets& buckets, int columns, double timeline, double duration,
                                    const PeaksView& view) {
    const bool whole = !(view.spanSeconds > 0) || !(duration > 0);
    if (whole)
        return peakColumns(buckets, columns, timeline);
    const double bucketsPerSecond = timeline / duration;
    const double perColumn = view.spanSeconds * bucketsPerSecond / columns;
    std::vector<PeakColumn> out = peakColumns(buckets, columns, view.startSeconds * bucketsPerSecond, perColumn);
    if (perColumn >= 1)
        return out;
    for (PeakColumn& c : out)
        if (c.kind == PeakColumn::Exact)
            c.kind = PeakColumn::Sketch;
    if (!view.fine || view.fine->format().sampleRate <= 0)
        return out;
    const PeaksFormat& fine = view.fine->format();
    const double fineFirst = (view.startSeconds * fine.sampleRate - double(view.fineFirstSample)) / fine.samplesPerBucket;
    const double finePerColumn = view.spanSeconds * fine.sampleRate / fine.samplesPerBucket / columns;
    const bool exact = fine.samplesPerBucket == 1 || finePerColumn >= 1;
    const std::vector<PeakColumn> sharp = peakColumns(*view.fine, columns, fineFirst, finePerColumn);
    for (size_t x = 0; x < out.size(); ++x)
        if (sharp[x].kind == PeakColumn::Exact) {
            out[x] = sharp[x];
            if (!exact)
                out[x].kind = PeakColumn::Sketch;
        }
    return out;
}

} // namespace

void PeaksPainter::paint(QPainter& painter, QRect area, qreal pixelRatio, const PeakBuckets* buckets,
                         double durationSeconds, const PeaksView& view) {
    if (!buckets || area.isEmpty())
        return;
    if (!std::isfinite(durationSeconds))
        durationSeconds = 0; // unknown: the peaks fill the width
    const QSize device = (QSizeF(area.size()) * pixelRatio).toSize();
    const uint64_t generation = buckets->generation();
    const uint64_t fineGeneration = view.fine ? view.fine->generation() : 0;
    if (image_.size() != device || image_.devicePixelRatio() != pixelRatio || drawnBuckets_ != buckets ||
        drawnGeneration_ != generation || drawnDuration_ != durationSeconds ||
        drawnView_.startSeconds != view.startSeconds || drawnView_.spanSeconds != view.spanSeconds ||
        drawnView_.fine != view.fine || drawnView_.fineFirstSample != view.fineFirstSample ||
        drawnFineGeneration_ != fineGeneration) {
        const PeaksFormat& format = buckets->format();
        double timeline = durationSeconds * format.sampleRate / format.samplesPerBucket;
        if (!std::isfinite(timeline) || timeline <= 0)
            timeline = double(buckets->expectedCount());
        image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        const std::vector<PeakColumn> columns = viewColumns(*buckets, device.width(), timeline, durationSeconds, view);
        QPainter p(&image_);
        for (int x = 0; x < device.width(); ++x) {
            const PeakColumn& c = columns[size_t(x)];
            if (c.kind == PeakColumn::Unknown)
                continue;
            p.fillRect(x, 0, 1, device.height(), QColor(kBackground));
            const int top = yOf(c.hi, device.height());
            const int bottom = std::max(top + 1, yOf(c.lo, device.height())); // silence still shows a line
            p.fillRect(x, top, 1, bottom - top, QColor(c.kind == PeakColumn::Sketch && view.spanSeconds > 0 ? kSketchBar : kBar));
        }
        p.end();
        image_.setDevicePixelRatio(pixelRatio);
        drawnBuckets_ = buckets;
        drawnGeneration_ = generation;
        drawnDuration_ = durationSeconds;
        drawnView_ = view;
        drawnFineGeneration_ = fineGeneration;
    }
    painter.drawImage(QPointF(area.topLeft()), image_);
}
