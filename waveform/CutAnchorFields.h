// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cut's anchors and the time fields they write: placed at the play position they show the
// span's start, end and length in the main window's fields; placed at a given fraction (the
// fields were typed) they write none.

#include <QPointer>

#include "waveform/CutAnchors.h"

class QWidget;

class CutAnchorFields {
public:
    // The fields written; none is owned.
    void setFields(QWidget* start, QWidget* end, QWidget* length);

    const CutAnchors& anchors() const { return anchors_; }
    void reset(float fraction) { anchors_.reset(fraction); }

    // At `seconds` of a file `duration` long; they return the anchor placed, in seconds.
    // Setting the start at or after the end moves the end to the file's end.
    float placeLeft(double seconds, double duration);
    // Setting the end at or before the start moves the start to the file's beginning.
    float placeRight(double seconds, double duration);
    // From a given fraction; they write no field.
    float placeLeftAt(float fraction, double duration);
    float placeRightAt(float fraction, double duration);

private:
    void writeLength(double duration);

    CutAnchors anchors_;
    QPointer<QWidget> start_;
    QPointer<QWidget> end_;
    QPointer<QWidget> length_;
};
