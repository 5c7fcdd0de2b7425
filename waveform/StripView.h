// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What part of the file the strip shows, and the means of moving it: the zoom steps, the wheel,
// the scroll bar along the strip's foot, dragging the overview and following the playhead. It
// keeps the view in step with the file's length, the peaks' sample rate and the host's width,
// and tells its owner after every change of what is in view.

#include <QRect>
#include <functional>

#include "waveform/ViewRange.h"

class QScrollBar;
class QWheelEvent;
class QWidget;

class StripView {
public:
    // One zoom step: Ctrl+= and Ctrl+-, and one notch of Ctrl+wheel.
    static constexpr double kZoomStep = 2.0;

    // The scroll bar is made a child of `host`, whose size the view spans. `changed` runs after
    // every move of the view, once the scroll bar shows it.
    StripView(QWidget* host, std::function<void()> changed);

    // The view follows the file's length (seconds, NaN or 0 when unknown), the peaks' sample
    // rate (0 when unknown) and the host's width.
    void sync(double duration, int sampleRate) const;
    const ViewRange& range() const { return range_; }
    // Back to no file, before another opens.
    void clear() { range_ = ViewRange(); }

    QScrollBar* scrollBar() const { return scroll_; }
    // Where the overview, the ruler and the waveform lie (empty bands are not shown).
    QRect overviewRect() const;
    QRect rulerRect() const;
    QRect waveArea() const;

    void zoomAround(double x, double factor);
    // Around the playhead when it is in view, else around the middle.
    void zoomIn(double playheadSeconds);
    void zoomOut(double playheadSeconds);
    void fit();
    // Ctrl+wheel zooms around the pointer; the wheel alone moves along the file.
    void wheel(QWheelEvent* event);
    // Follows the playhead from `previousSeconds` to `seconds` when it was in view.
    void follow(double previousSeconds, double seconds);
    // A press on the overview starts dragging it; true when the press was there.
    bool pressOverview(QPointF at);
    // True while the overview is dragged (and the view moved to x).
    bool dragOverview(double x);
    void release() { draggingOverview_ = false; }
    // The scroll bar's range and place after a move of the view or a resize.
    void placeScrollBar();

private:
    void changed();
    void dragOverviewTo(double x);
    void scrollTo(int value);

    QWidget* host_;
    std::function<void()> changed_;
    mutable ViewRange range_;
    QScrollBar* scroll_;
    bool draggingOverview_ = false;
    bool placingScrollBar_ = false;
};
