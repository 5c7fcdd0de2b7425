// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/ViewRange.h"

#include <cmath>

namespace {
// Keeps a window of time, start_ and span_, laid over width_ pixels and inside 0 to total_.
// Changes to the window end in fit() or clampStart(), which hold it within the file. The width and
// sample rate together set the shortest span, so a change of either can widen the view.
bool usable(double v) { return std::isfinite(v) && v > 0; }
} // namespace

void ViewRange::reset(double totalSeconds, int sampleRate, int width)
{
    total_ = usable(totalSeconds) ? totalSeconds : 0;
    sampleRate_ = std::max(sampleRate, 0);
    width_ = std::max(width, 0);
    fit();
}

void ViewRange::setWidth(int width)
{
    // The same time per pixel keeps what is under the pointer put when the window resizes;
    // a whole view stays whole.
    const bool whole = isWhole();
    // Read before width_ changes, as it divides by it. A 20 s span over 800 pixels becomes 25 s at
    // 1000.
    const double perPixel = secondsPerPixel();
    width_ = std::max(width, 0);
    if (whole || perPixel <= 0)
        return fit();
    span_ = std::clamp(perPixel * width_, std::min(minimumSpan(), total_), total_);
    clampStart();
}

void ViewRange::setSampleRate(int sampleRate)
{
    sampleRate_ = std::max(sampleRate, 0);
    // A factor of 1 leaves the zoom alone; the clamp in zoomAround lifts the span to the new
    // minimum.
    if (span_ < minimumSpan())
        zoomAround(width_ / 2.0, 1);
}

double ViewRange::minimumSpan() const
{
    return sampleRate_ > 0 ? double(width_) / sampleRate_ : 0;
}

double ViewRange::xAt(double seconds) const
{
    return span_ > 0 ? (seconds - start_) / span_ * width_ : 0;
}

void ViewRange::fit()
{
    start_ = 0;
    span_ = total_;
}

void ViewRange::zoomAround(double x, double factor)
{
    if (!usable(factor) || total_ <= 0 || width_ <= 0)
        return;
    const double pinned = timeAt(x);
    // A file shorter than the minimum span is shown whole, and clamp gets a lower bound no higher
    // than its upper.
    const double shortest = std::min(minimumSpan(), total_);
    span_ = std::clamp(span_ / factor, shortest, total_);
    // With 40 to 60 s over 800 pixels, factor 2 at x = 200 pins 45 s and starts the 10 s span at
    // 42.5.
    start_ = pinned - x * secondsPerPixel();
    clampStart();
}

void ViewRange::scrollByPixels(double pixels)
{
    setStart(start_ + pixels * secondsPerPixel());
}

void ViewRange::setStart(double seconds)
{
    if (std::isfinite(seconds))
        start_ = seconds;
    clampStart();
}

void ViewRange::follow(double seconds)
{
    // The end itself counts as out of view, so playback reaching it turns the page.
    if (!std::isfinite(seconds) || (seconds >= start_ && seconds < end()))
        return;
    setStart(seconds);
}

void ViewRange::clampStart()
{
    start_ = std::clamp(start_, 0.0, std::max(0.0, total_ - span_));
}
