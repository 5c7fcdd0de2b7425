// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check a finished exact cut passes before it is reported done, whatever wrote it: the
// written file decoded as a player decodes it (our decode path, the container's played window
// applied) must play as many samples as the marked span holds, its first and last samples those
// of the source over the span, decoded the same way. Nothing of the writer's own counts is used.

#include <functional>
#include <memory>
#include <string>

#include "engine/MarkTime.h"
#include "engine/ffmpeg/StepError.h"

class Mp3FrameIndex;

struct CutCheckRequest {
    std::string written;  // the finished file
    std::string source;   // what it was cut from
    MarkTime from;        // the span as marked
    MarkTime to;
    // An MP3 source's frame index, when the cut has one: the source is then read by it.
    std::shared_ptr<const Mp3FrameIndex> sourceIndex;
    // Whether the written start and end are meant to be the source's samples: a faded or
    // scaled end is checked by its length alone.
    bool startAsSource = true;
    bool endAsSource = true;
};

struct CutVerdict {
    StepError failure;   // why the file does not hold the span; none when it does
    int64_t asked = 0;   // samples the span holds
    int64_t played = 0;  // samples the written file plays
    bool passed() const { return !failure; }
};

// The check as it is made.
CutVerdict checkCut(const CutCheckRequest& request);

// The check the engine runs: checkCut, unless a test has put another in its place to follow a
// cut that fails it. An empty function puts checkCut back.
using CutChecker = std::function<CutVerdict(const CutCheckRequest&)>;
void setCutChecker(CutChecker checker);
CutVerdict runCutCheck(const CutCheckRequest& request);
