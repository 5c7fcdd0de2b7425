// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConvertChecks.h"

#include "model/FileLists.h"
#include "model/MessageKeys.h"
#include "model/TimeCode.h"

CutTimesCheck checkCutTimes(std::string_view startText, std::string_view endText, float durationMs,
                            int32_t (*parse)(std::string_view)) {
    CutTimesCheck check;
    check.startMs = parse(startText);
    check.endMs = parse(endText);
    // A negative result from parse refuses the span. With durationMs 5000, 1000 to 5000 passes,
    // while 1000 to 1000 and 1000 to 5001 are refused. startMs and endMs keep the parsed values
    // either way.
    bool rejected = check.startMs < 0 || check.endMs < 0 || check.startMs >= check.endMs ||
                    static_cast<float>(check.startMs) > durationMs ||
                    static_cast<float>(check.endMs) > durationMs;
    check.ok = !rejected;
    if (rejected)
        check.key = key::badCutTimes;
    return check;
}

// An empty list and a single file get the same key.
std::string checkJoinCount() { return FileLists::count() < 2 ? key::tooFewFiles : ""; }

