// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every run is planned here once, for the command line and both views alike: the checks that
// refuse it before any work starts (span, file count, folder, output name) and, when none
// does, the ready parameters of the run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MarkSpan.h"
#include "engine/CutFades.h"
#include "engine/PartLabels.h"
#include "model/RunRequest.h"
#include "model/TimeCode.h"

struct RunPlan {
    std::string key;     // message key of the refusal; "" when the run is ready
    std::string subject; // what the refusal is about (the output folder), "" when nothing in particular
    std::string detail;  // more on the refusal: the system's reason, the limit
    RunRequest info;  // the run, when ok()
    bool ok() const { return key.empty(); }
};

// What a cut is of and where it goes, whatever marks its span.
struct CutTarget {
    std::string folder;                // the output folder as typed
    float durationMs = 0;              // the file's length as its add measured it
    std::string fileName;              // the file's name and extension as its add gave them
    std::string extension;
    int32_t id3v2Version = 0;          // 3 or 4; 0 keeps the source's
    // One numbered part of a split (number > 0): named "NN - TITLE.EXT" when it has a title,
    // as any cut otherwise, and tagged with its number, count and labels.
    PartLabels part;
    CutFades fades;                    // together no longer than the span
    bool encodeLossyAgain = false;     // kept spans of AAC, Vorbis or Opus: encoded again whole
};

// A cut whose span is typed.
struct CutRequest : CutTarget {
    std::string startText;             // the span as typed
    std::string endText;
    int32_t (*parseTime)(std::string_view) = parseSpecificStringToMs;
};

struct JoinRequest {
    std::string folder; // the output folder as typed
    int32_t id3v2Version = 0;
    // Written without lossy encoding into a file of this extension (the first file's); empty
    // for the MP3 join.
    std::string losslessExtension{};
    LoudnessTarget loudness{}; // off, or the level each input is brought to
    bool encodeLossyAgain = false; // a join without re-encoding of AAC, Vorbis or Opus: encoded again whole
};

// The cut of the cutter list's file between two marks (a split's part): the span checked,
// named by its whole milliseconds (the end mark by the file's length) and carried in the run.
RunPlan planCut(const CutTarget& target, MarkTime start, MarkTime end);
// The same for a typed span: an end at the length shown is the end mark.
RunPlan planCut(const CutRequest& request);

// The cut of the cutter list's file that keeps several spans laid end to end (a check by
// keptSpans), named "NAME(edited).EXT".
RunPlan planEdit(const CutTarget& target, const std::vector<MarkSpan>& kept);

// The join of the joiner list: two files at least, no more than one run takes.
RunPlan planJoin(const JoinRequest& request);

// The file-count refusal alone, for a front end that can tell before adding anything
// (the command line given its files): a plan with no run, refused or not.
RunPlan checkFileCount(size_t count);

// Starts from a fresh state: empty lists, the cutter list in use, the default profile.
void resetModel();
