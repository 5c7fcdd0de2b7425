// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why an engine step failed: FFmpeg's error code and a sentence a user can read.

#include <string>
#include "engine/OpenInput.h"

struct StepError {
    int code = 0; // negative FFmpeg error code when the step failed
    std::string reason;
    explicit operator bool() const { return code < 0; }
};

// "<what>: <FFmpeg's text for code>".
inline StepError stepFailure(int code, const std::string& what) {
    return {code, what + ": " + ff::errorText(code)};
}
