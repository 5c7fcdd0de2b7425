// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/AudiobookChecks.h"

#include <cmath>
#include <cstdio>

// Holds measured loudness figures against three fixed limits, each of which itself still passes,
// and words the verdicts. audiobookChecks builds one entry a limit, and audiobookCheckLine turns
// an entry into a report line.
std::vector<AudiobookCheck> audiobookChecks(const LoudnessFigures& f) {
    // -inf (digital silence) passes the ceilings and fails the RMS range, as it should.
    return {
        {"RMS", f.rmsDb, "-23 to -18 dB", f.rmsDb >= -23 && f.rmsDb <= -18},
        {"peak", f.truePeakDbtp, "at most -3 dB", f.truePeakDbtp <= -3},
        {"noise floor", f.noiseFloorDb, "at most -60 dB", f.noiseFloorDb <= -60},
    };
}

std::string audiobookCheckLine(const AudiobookCheck& check) {
    char value[32];
    // Infinity is spelled out here because C libraries may print it as "inf" or "infinity".
    if (std::isinf(check.measured))
        std::snprintf(value, sizeof value, "%s", check.measured < 0 ? "-inf" : "inf");
    else
        std::snprintf(value, sizeof value, "%.1f", check.measured);
    // The verdict comes from the unrounded figure: a peak of -2.96 prints as -3.0 and still says
    // FAIL.
    return "audiobook check " + check.name + ": " + value + " dB (" + check.allowed + ") " +
           (check.passed ? "pass" : "FAIL");
}
