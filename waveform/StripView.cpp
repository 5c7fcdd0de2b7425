// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/StripView.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "waveform/WaveGeometry.h"

namespace {
// A wheel notch is 120 units; without Ctrl it moves an eighth of the strip.
constexpr double kNotch = 120.0;
constexpr double kScrollPerNotch = 1.0 / 8;
} // namespace

StripView::StripView(QWidget* host, std::function<void()> changed)
    : host_(host), changed_(std::move(changed)), scroll_(new QScrollBar(Qt::Horizontal, host))
{
    scroll_->hide();
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The valueChanged signal fires for the user's moves and for the range and value set in
    // placeScrollBar; scrollTo tells them apart.
    QObject::connect(scroll_, &QScrollBar::valueChanged, host, [this](int value) { scrollTo(value); });
}

// Const because only the mutable range_ changes. It neither places the scroll bar nor runs
// changed_, so a caller that needs the bar in step calls placeScrollBar itself.
void StripView::sync(double duration, int sampleRate) const
{
    // NaN never equals itself, so without the mapping to 0 an unknown length would reset the view
    // on every call.
    const double total = std::isfinite(duration) && duration > 0 ? duration : 0;
    const int width = host_->width();
    // A new length starts again from the whole file. reset takes the width and rate too, so the
    // checks below then usually find nothing left to do.
    if (total != range_.total())
        range_.reset(total, sampleRate, width);
    if (width != range_.width())
        range_.setWidth(width);
    if (sampleRate != range_.sampleRate())
        range_.setSampleRate(sampleRate);
}

// isHidden() reads the bar's own flag; isVisible() would also be false while the host is not yet
// on screen.
QRect StripView::overviewRect() const
{
    return wavegeometry::stripBands(host_->width(), host_->height(), scroll_->isHidden() ? 0 : scroll_->height()).overview;
}

QRect StripView::rulerRect() const
{
    return wavegeometry::stripBands(host_->width(), host_->height(), scroll_->isHidden() ? 0 : scroll_->height()).ruler;
}

QRect StripView::waveArea() const
{
    return wavegeometry::stripBands(host_->width(), host_->height(), scroll_->isHidden() ? 0 : scroll_->height()).wave;
}

void StripView::zoomAround(double x, double factor)
{
    range_.zoomAround(x, factor);
    changed();
}

void StripView::zoomIn(double playheadSeconds)
{
    const double x = range_.xAt(playheadSeconds);
    // A NaN position fails both comparisons and so also zooms around the middle.
    zoomAround(x >= 0 && x <= host_->width() ? x : host_->width() / 2.0, kZoomStep);
}

void StripView::zoomOut(double playheadSeconds)
{
    const double x = range_.xAt(playheadSeconds);
    zoomAround(x >= 0 && x <= host_->width() ? x : host_->width() / 2.0, 1 / kZoomStep);
}

void StripView::fit()
{
    range_.fit();
    changed();
}

void StripView::wheel(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // The power makes part notches add up: 120 units double the zoom, 60 give about 1.41, and
        // -120 halve it.
        if (delta.y() != 0)
            zoomAround(event->position().x(), std::pow(kZoomStep, delta.y() / kNotch));
    } else {
        const int along = delta.x() != 0 ? delta.x() : delta.y();
        // A positive delta moves towards the file's start: one notch on an 800 pixel strip scrolls
        // by -100 pixels.
        range_.scrollByPixels(-along / kNotch * kScrollPerNotch * host_->width());
        changed();
    }
    event->accept();
}

void StripView::follow(double previousSeconds, double seconds)
{
    // Only a playhead that was in view is followed, so a user who scrolled away stays there.
    if (range_.isWhole() || previousSeconds < range_.start() || previousSeconds > range_.end())
        return;
    const double before = range_.start();
    range_.follow(seconds);
    if (range_.start() != before)
        changed();
}

bool StripView::pressOverview(QPointF at)
{
    if (!overviewRect().contains(at.toPoint()) || range_.total() <= 0)
        return false;
    // Stays set until release(), so the drag goes on when the pointer leaves the band.
    draggingOverview_ = true;
    dragOverviewTo(at.x());
    return true;
}

bool StripView::dragOverview(double x)
{
    if (draggingOverview_)
        dragOverviewTo(x);
    return draggingOverview_;
}

void StripView::dragOverviewTo(double x)
{
    if (host_->width() <= 0)
        return;
    // Centres the view on x: with 200 s over 800 pixels and a 20 s span, x = 400 gives 90 to 110
    // s.
    range_.setStart(x / host_->width() * range_.total() - range_.span() / 2);
    changed();
}

// The scroll bar's own moves come back here; those the view makes itself are not moves.
void StripView::scrollTo(int value)
{
    if (placingScrollBar_)
        return;
    // The unit must be the one placeScrollBar uses, or the view would jump when the bar is moved.
    range_.setStart(value * std::max(range_.secondsPerPixel(), range_.total() / 1e9));
    changed();
}

void StripView::placeScrollBar()
{
    const bool zoomed = !range_.isWhole();
    // Its unit is a pixel of the zoomed time line, coarser only where an int would not reach.
    const double unit = std::max(range_.secondsPerPixel(), range_.total() / 1e9);
    // Setting the range or value can emit valueChanged; unguarded, scrollTo would round the start
    // to whole units and call changed() again.
    placingScrollBar_ = true;
    if (zoomed && unit > 0) {
        // Set before the value, which Qt clamps to the range. For 200 s, a 20 s span and 800
        // pixels the unit is 0.025 s and the maximum 7200.
        scroll_->setRange(0, int(std::llround((range_.total() - range_.span()) / unit)));
        scroll_->setPageStep(std::max(1, int(std::llround(range_.span() / unit))));
        scroll_->setSingleStep(std::max(1, host_->width() / 8));
        scroll_->setValue(int(std::llround(range_.start() / unit)));
    }
    const int h = scroll_->sizeHint().height();
    scroll_->setGeometry(0, host_->height() - h, host_->width(), h);
    scroll_->setVisible(zoomed);
    placingScrollBar_ = false;
}

void StripView::changed()
{
    // The bar goes first: whether it is hidden decides the height of waveArea(), which the owner
    // may read in its callback.
    placeScrollBar();
    if (changed_)
        changed_();
}
