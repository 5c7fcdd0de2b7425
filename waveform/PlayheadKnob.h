// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playhead's image. It takes the strip's height at the first drawing and keeps it; so does
// the shading, which reads the same height.

#include <QPixmap>

class QPainter;

class PlayheadKnob {
public:
    // Loads the image at `height` the first time; later calls keep the first height.
    void load(int height);
    // Draws it with its left edge at x, standing on the bottom edge `bottom`.
    void paint(QPainter& painter, int x, int bottom) const;
    // The image's size (invalid before the first drawing or without the image).
    QSize size() const { return image_.isNull() ? QSize() : image_.size(); }
    // The height fixed at the first drawing (-1 before).
    int height() const { return height_; }

private:
    QPixmap image_;
    int height_ = -1;
};
