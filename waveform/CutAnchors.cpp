// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/CutAnchors.h"

bool CutAnchors::placeLeft(float fraction)
{
    left_ = fraction;
    if (!(left_ >= right_)) // a NaN fraction (no length) moves nothing
        return false;
    right_ = 1;
    return true;
}

bool CutAnchors::placeRight(float fraction)
{
    right_ = fraction;
    if (!(left_ >= right_)) // a NaN fraction (no length) moves nothing
        return false;
    left_ = 0;
    return true;
}

void CutAnchors::placeLeftWithin(float fraction)
{
    placeLeft(fraction);
    if (left_ > 1)
        left_ = 1;
}

void CutAnchors::placeRightWithin(float fraction)
{
    placeRight(fraction);
    if (right_ > 1)
        right_ = 1;
}
