// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The non-visual half of adding a file (cutter open/drop, joiner add/drop): probe, refuse or
// fill a record, copy the file's audio parameters into currentSetting, append to fileArray.
// Runs on the main thread and uses the shared conversion context: never during a run.

#include <string>
#include "model/MessageKeys.h"
#include "model/ListedFile.h"

struct AddOutcome {
    bool accepted = false;
    std::string refusalKey;   // key::probeRefused when refused, else empty
    std::string reason;       // why it was refused, when known (FFmpeg's text or "unknown duration")
    ListedFile* node = nullptr; // the appended record (owned by fileArray), nullptr when refused
    float duration = 0;       // seconds, as in the record
    float durationMs = 0;     // whole milliseconds (probed microseconds / 1000, truncated)
    std::string fileName;     // last path component without extension (output naming)
    std::string extension;    // extension without the dot, case kept; a name without one gets
                              // that of the file's real format
};

// tr fills the record's status text (key::ready). When fileArray is the joiner list, the
// profile's bit rate becomes the joiner default "128" after the probed values are written.
AddOutcome addFile(const std::string& path, const Localiser& tr = keyAsText);
