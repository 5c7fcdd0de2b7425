// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cue sheets: the tracks of one recording. A track starts at its INDEX 01 (the stretch from
// an INDEX 00 to it, the pregap, belongs to the track before); times are MM:SS:FF with 75
// frames a second. TITLE and PERFORMER stand for the sheet before the first TRACK and for
// the track after it. A quoted value runs to the line's last quote, so titles may hold quotes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/SplitPlan.h"

struct CueTrack {
    int number = 0;
    std::string title;
    std::string performer;
    int64_t startFrames = -1; // INDEX 01, in 1/75 s
    std::string file;         // the FILE it stands under
};

struct CueSheet {
    std::string title;
    std::string performer;
    std::vector<std::string> files;
    std::vector<CueTrack> tracks;
    std::string encoding; // what the bytes were read as
};

struct CueOutcome {
    CueSheet sheet;
    std::string key; // empty when read
    std::string detail;
    bool ok() const { return key.empty(); }
};

// Reads a sheet's bytes; encoding "" detects it (see decodeText).
CueOutcome parseCueSheet(std::string_view bytes, const std::string& encoding = "");

// The plan the sheet describes for the source file: refused when a FILE names another file
// than the source (the last path components compared, ASCII case ignored), when there is no
// track, when the starts do not rise or pass the file's end, or when there are more tracks than
// a plan holds. Each track starts at its INDEX 01 frame exactly (MarkTime::fromCueFrames).
// Audio before the first track becomes an unticked part.
PlanOutcome planFromCue(const CueSheet& sheet, const std::string& sourcePath, int32_t durationMs);

// The plan as a sheet for the source file: one track per part (an unticked first part is left
// to the lead-in before track 1), each at its start's nearest frame, so a point read from a
// sheet is written back as the same frame; UTF-8 without a byte-order mark.
std::string writeCueSheet(const SplitPlan& plan, const std::string& sourcePath);

// "MM:SS:FF" of a time in 1/75 s, and back (-1 when the text is not one).
std::string cueTime(int64_t frames);
int64_t parseCueTime(std::string_view text);
