// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a stretch of a written cut lies in its source, found from the samples themselves: the
// place at which they fit the source's best. A cut of whole packets is measured so, whatever the
// time stamps of either file say.

#include <cstdint>
#include <optional>

#include "engine/cut/SampleStretch.h"

// The played index of the source at which part's first frame fits best, searched from `lowest`
// to `highest`; source holds the source's frames from played index sourceFrom. Among places that
// fit equally well (silence) the one nearest `guess` wins. Nothing when no place fits: the part
// is silent, the source stretch does not reach, or even the best place leaves most of the signal
// unexplained.
std::optional<int64_t> placeInSource(const SampleStretch& source, int64_t sourceFrom, const SampleStretch& part,
                                     int64_t lowest, int64_t highest, int64_t guess);
