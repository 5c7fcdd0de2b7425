// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a finished cut of whole packets lies in its source, measured from the written file: it is
// decoded as a player decodes it, and its first and last samples are found among the source's.
// The note of such a cut and its check against the marks take their figures from here.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cut/Shortfall.h"
#include "engine/cut/SourceReader.h"
#include "engine/ffmpeg/StepError.h"

struct MissingStretch {
    int64_t at = -1;     // played index of the source where samples are missing; -1 when unknown
    int64_t samples = 0;
};

struct PacketCutPlace {
    int64_t from = 0;   // played index of the source at which the written audio starts
    int64_t to = 0;     // and ends (one past its last sample)
    int64_t played = 0; // samples the written file plays: to - from, less what is missing
    std::vector<MissingStretch> missing;
};

// Measures the file at path, a cut of source whose first packet starts at played index `guess`
// by the time stamps (where the search starts and what stands when the audio is silent).
StepError measurePacketCut(const std::string& path, SourceReader& source, int64_t guess, PacketCutPlace& out);

// "cut to whole packets: starts 20 ms early, ends 3 ms late" for a cut of the span [start, end)
// at `rate`, as measured.
std::string packetCutNote(const PacketCutPlace& place, int64_t start, int64_t end, int rate);

// What it lacks of the span: the stretch its start leaves out, the samples missing inside it, the
// stretch its end leaves out. Named for the span it holds: the asked marks (askedFromMs,
// askedToMs) where its ends reach them.
Shortfall packetCutShortfall(const PacketCutPlace& place, int64_t start, int64_t end, int rate, int64_t askedFromMs,
                             int64_t askedToMs);
