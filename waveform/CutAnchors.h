// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cut's two anchors as fractions of the file's length, kept in order: placing one past
// the other sends the other to its end of the file. -1 while no file is open.

class CutAnchors {
public:
    float left() const { return left_; }
    float right() const { return right_; }

    // Both anchors at `fraction`: -1 with no file, 0 for a file just opened.
    void reset(float fraction) { left_ = right_ = fraction; }
    // The start at `fraction`; a start at or after the end sends the end to the file's end.
    // True when the end moved.
    bool placeLeft(float fraction);
    // The end at `fraction`; an end at or before the start sends the start to the beginning.
    // True when the start moved.
    bool placeRight(float fraction);
    // As placeLeft and placeRight, and the anchor placed stops at the file's end.
    void placeLeftWithin(float fraction);
    void placeRightWithin(float fraction);

private:
    float left_ = -1;
    float right_ = -1;
};
