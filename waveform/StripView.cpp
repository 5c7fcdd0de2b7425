// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and scroll of WaveformStrip: the view range, the keys and the wheel, the scroll
// bar, dragging the overview, following the playhead and the fine peaks of a deep zoom.
#include "waveform/WaveformStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "waveform/PeaksLoader.h"
#include "waveform/RangePeaksLoader.h"
#include "waveform/WaveGeometry.h"

namespace {
// A wheel notch is 120 units; without Ctrl it moves an eighth of the strip.
constexpr double kNotch = 120.0;
constexpr double kScrollPerNotch = 1.0 / 8;
} // namespace

const ViewRange& WaveformStrip::viewRange() const
{
    syncView();
    return view_;
}

// The view follows the open file's length, the peaks' sample rate and the strip's width.
void WaveformStrip::syncView() const
{
    const double duration = currentDuration();
    const double total = std::isfinite(duration) && duration > 0 ? duration : 0;
    const std::shared_ptr<const PeakBuckets> buckets = peaks_->buckets();
    const int rate = buckets ? buckets->format().sampleRate : 0;
    if (total != view_.total())
        view_.reset(total, rate, width());
    if (width() != view_.width())
        view_.setWidth(width());
    if (rate != view_.sampleRate())
        view_.setSampleRate(rate);
}

QRect WaveformStrip::overviewRect() const
{
    return wavegeometry::stripBands(width(), height(), scroll_->isHidden() ? 0 : scroll_->height()).overview;
}

QRect WaveformStrip::rulerRect() const
{
    return wavegeometry::stripBands(width(), height(), scroll_->isHidden() ? 0 : scroll_->height()).ruler;
}

QRect WaveformStrip::waveArea() const
{
    return wavegeometry::stripBands(width(), height(), scroll_->isHidden() ? 0 : scroll_->height()).wave;
}

double WaveformStrip::playheadSeconds() const
{
    return double(playProgress_) * view_.total();
}

double WaveformStrip::xOfFraction(float fraction) const
{
    return view_.xAt(double(fraction) * view_.total());
}

void WaveformStrip::zoomAround(double x, double factor)
{
    syncView();
    view_.zoomAround(x, factor);
    viewChanged();
}

void WaveformStrip::zoomIn()
{
    syncView();
    const double x = view_.xAt(playheadSeconds());
    zoomAround(x >= 0 && x <= width() ? x : width() / 2.0, kZoomStep);
}

void WaveformStrip::zoomOut()
{
    syncView();
    const double x = view_.xAt(playheadSeconds());
    zoomAround(x >= 0 && x <= width() ? x : width() / 2.0, 1 / kZoomStep);
}

void WaveformStrip::zoomToFit()
{
    syncView();
    view_.fit();
    viewChanged();
}

// Everything that depends on what is in view: the scroll bar, the fine peaks, the picture and
// what assistive tools are told.
void WaveformStrip::viewChanged()
{
    placeScrollBar();
    requestFinePeaks();
    describeForAssistiveTools();
    update();
}

void WaveformStrip::placeScrollBar()
{
    const bool zoomed = !view_.isWhole();
    // Its unit is a pixel of the zoomed time line, coarser only where an int would not reach.
    const double unit = std::max(view_.secondsPerPixel(), view_.total() / 1e9);
    placingScrollBar_ = true;
    if (zoomed && unit > 0) {
        scroll_->setRange(0, int(std::llround((view_.total() - view_.span()) / unit)));
        scroll_->setPageStep(std::max(1, int(std::llround(view_.span() / unit))));
        scroll_->setSingleStep(std::max(1, width() / 8));
        scroll_->setValue(int(std::llround(view_.start() / unit)));
    }
    const int h = scroll_->sizeHint().height();
    scroll_->setGeometry(0, height() - h, width(), h);
    scroll_->setVisible(zoomed);
    placingScrollBar_ = false;
}

// Below the resolution of the whole file's peaks, the stretch in view is decoded at about a
// bucket per device pixel or finer (whole powers of two, so a deeper zoom often needs none).
void WaveformStrip::requestFinePeaks()
{
    const std::shared_ptr<const PeakBuckets> buckets = peaks_->buckets();
    if (view_.isWhole() || !buckets || !mUrl_.isLocalFile())
        return;
    const PeaksFormat& format = buckets->format();
    const double perPixel = view_.secondsPerPixel() * format.sampleRate / devicePixelRatioF();
    if (!(perPixel < format.samplesPerBucket))
        return;
    int spb = 1;
    while (spb * 2 <= perPixel)
        spb *= 2;
    const int64_t first = int64_t(std::floor(view_.start() * format.sampleRate)) / spb * spb;
    const int64_t end = int64_t(std::ceil(view_.end() * format.sampleRate)) + spb;
    const QString path = mUrl_.toLocalFile();
    if (const std::shared_ptr<const FinePeaks> have = fine_->latest();
        have && have->path == path && have->firstSample <= first &&
        have->firstSample + have->buckets->expectedCount() * have->buckets->format().samplesPerBucket >= std::min(end, int64_t(std::ceil(view_.total() * format.sampleRate))) &&
        have->buckets->format().samplesPerBucket <= spb)
        return;
    fine_->request(path, first, end - first, spb);
}

void WaveformStrip::followPlayhead(double previousSeconds, double seconds)
{
    // Only a playhead that was in view is followed, so a user who scrolled away stays there.
    if (view_.isWhole() || previousSeconds < view_.start() || previousSeconds > view_.end())
        return;
    const double before = view_.start();
    view_.follow(seconds);
    if (view_.start() != before)
        viewChanged();
}

void WaveformStrip::dragOverviewTo(double x)
{
    if (width() <= 0)
        return;
    view_.setStart(x / width() * view_.total() - view_.span() / 2);
    viewChanged();
}

void WaveformStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (dragSplitPoint(event))
        return;
    if (draggingOverview_)
        dragOverviewTo(event->position().x());
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent*)
{
    releaseSplitPoint();
    draggingOverview_ = false;
}

void WaveformStrip::wheelEvent(QWheelEvent* event)
{
    syncView();
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() != 0)
            zoomAround(event->position().x(), std::pow(kZoomStep, delta.y() / kNotch));
    } else {
        const int along = delta.x() != 0 ? delta.x() : delta.y();
        view_.scrollByPixels(-along / kNotch * kScrollPerNotch * width());
        viewChanged();
    }
    event->accept();
}

void WaveformStrip::keyPressEvent(QKeyEvent* event)
{
    if (splitPointKey(event))
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return zoomIn();
        case Qt::Key_Minus:
            return zoomOut();
        case Qt::Key_0:
            return zoomToFit();
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void WaveformStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncView();
    placeScrollBar();
    requestFinePeaks();
}
