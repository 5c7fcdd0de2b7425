// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the bytes are read as a cue sheet (encoding detected, then as a named legacy
// code page), turned into a plan for a file of each of a few lengths, written back as a sheet
// and read again. Any crash, sanitizer report, leak or hang is a finding; so is a sheet written
// from a plan that does not read back to the same points.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/CueSheet.h"

namespace {

void planAndWriteBack(const CueSheet& sheet, int32_t durationMs) {
    PlanOutcome planned = planFromCue(sheet, "/music/concert.flac", durationMs);
    if (!planned.ok())
        return;
    const std::string written = writeCueSheet(planned.plan, "/music/concert.flac");
    CueOutcome again = parseCueSheet(written);
    if (!again.ok())
        std::abort();
    PlanOutcome replanned = planFromCue(again.sheet, "concert.flac", durationMs);
    if (!replanned.ok() || replanned.plan.points() != planned.plan.points())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* encoding : {"", "CP1251"}) {
        CueOutcome read = parseCueSheet(bytes, encoding);
        if (!read.ok())
            continue;
        for (int32_t durationMs : {1, 60000, 596 * 3600 * 1000})
            planAndWriteBack(read.sheet, durationMs);
    }
    return 0;
}
