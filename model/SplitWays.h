// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways of placing split points that read what a user typed or chose, shared by the
// command line and the cutter: a list of times, the points of a pause search, a cue sheet file.

#include <cstdint>
#include <string>

#include "engine/peaks/PauseFinder.h"
#include "model/CueSheet.h"
#include "model/SplitPlan.h"

// A point every HH:MM:SS.mmm as typed (blanks around it ignored); parts no shorter than
// shortestPartMs (see splitEvery).
PlanOutcome splitEveryText(int32_t durationMs, const std::string& every, int32_t shortestPartMs = 1);

// Times HH:MM:SS.mmm separated by commas (blanks around each are ignored), rising; a list of
// more than a plan holds is refused before it is read.
PlanOutcome splitAtList(int32_t durationMs, const std::string& list);

// A finished search's points, each at the nearest millisecond; refused when it found none.
PlanOutcome planFromPauses(const PauseSearch& search, int32_t durationMs);

// A cue sheet from its file (a page of text: refused above 1 MiB); encoding "" detects it.
CueOutcome readCueSheetFile(const std::string& path, const std::string& encoding = "");
