// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks a convert action makes before it starts a run. Each gives an empty key when the
// input is fine, else the key of the text to show.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/TimeCode.h"

struct CutTimesCheck {
    bool ok = false;
    std::string key;     // key::badCutTimes when not ok
    int32_t startMs = -1;
    int32_t endMs = -1;
};

// Parses the two time codes and checks 0 <= start < end <= durationMs (an empty span would
// write an empty file; an end equal to the duration is accepted).
// `parse` reads a time code (the command line takes longer hour fields than the window).
CutTimesCheck checkCutTimes(std::string_view startText, std::string_view endText, float durationMs,
                            int32_t (*parse)(std::string_view) = parseSpecificStringToMs);

// key::tooFewFiles when fileArray holds fewer than two items.
std::string checkJoinCount();
