// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of the file the strip shows: a first second and a length in seconds over a width in
// pixels. Every conversion between a position on the strip and a time goes through here, so
// the picture, the playhead, the marks and a click agree. The view never reaches outside the
// file and never shows fewer than one sample per pixel.

#include <algorithm>

class ViewRange {
public:
    // A file of `totalSeconds` at `sampleRate` (0 when not known yet: no limit below) shown
    // across `width` pixels, whole.
    void reset(double totalSeconds, int sampleRate, int width);
    void setWidth(int width);
    void setSampleRate(int sampleRate);

    double total() const { return total_; }
    double start() const { return start_; }
    double span() const { return span_; }
    double end() const { return start_ + span_; }
    int width() const { return width_; }
    int sampleRate() const { return sampleRate_; }
    bool isWhole() const { return start_ <= 0 && span_ >= total_; }
    double secondsPerPixel() const { return width_ > 0 ? span_ / width_ : 0; }
    // The shortest span the width allows: one sample per pixel.
    double minimumSpan() const;

    double timeAt(double x) const { return start_ + x * secondsPerPixel(); }
    double xAt(double seconds) const;

    // The whole file.
    void fit();
    // Span divided by `factor` (above 1 zooms in), keeping the time under x where it is as far
    // as the file's ends and the limits allow.
    void zoomAround(double x, double factor);
    void scrollByPixels(double pixels);
    // First second, kept inside the file.
    void setStart(double seconds);
    // Shows `seconds` if it is not in view: the page it falls in, from its left edge.
    void follow(double seconds);

private:
    void clampStart();

    double total_ = 0;
    double start_ = 0;
    double span_ = 0;
    int width_ = 0;
    int sampleRate_ = 0;
};
