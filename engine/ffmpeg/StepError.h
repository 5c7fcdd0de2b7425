// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why an engine step failed: FFmpeg's error code and a sentence a user can read; and what one
// step of a loop gives back, so that no step reports through flags it is handed.

#include <string>
#include <utility>
#include "engine/ffmpeg/OpenInput.h"

struct StepError {
    int code = 0; // negative FFmpeg error code when the step failed
    std::string reason;
    explicit operator bool() const { return code < 0; }
};

// "<what>: <FFmpeg's text for code>".
inline StepError stepFailure(int code, const std::string& what) {
    return {code, what + ": " + ff::errorText(code)};
}

// One step of a loop: a failure (which ends the loop), or whether the loop goes on.
struct StepResult {
    StepError error;
    bool done = false; // the loop has all it needs, or failed

    StepResult() = default;
    StepResult(StepError failure) : error(std::move(failure)), done(static_cast<bool>(error)) {}
    static StepResult finished() {
        StepResult result;
        result.done = true;
        return result;
    }
};
