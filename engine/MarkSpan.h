// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stretch of a recording between two marks, start before end: one of the stretches a cut
// that keeps several of them lays end to end.

#include "engine/MarkTime.h"

struct MarkSpan {
    MarkTime start;
    MarkTime end;
    friend constexpr bool operator==(const MarkSpan&, const MarkSpan&) = default;
};
