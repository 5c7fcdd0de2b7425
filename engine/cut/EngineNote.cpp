// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/EngineNote.h"

#include "engine/cut/SharedValue.h"

namespace {
// Keeps a run's note and its shortfall as two shared values, set separately but cleared together,
// so a new run starts with neither.
SharedValue<std::string> noteText;
SharedValue<Shortfall> shortfall;
} // namespace

std::string lastRunNote() { return noteText.get(); }

void clearRunNote() {
    noteText.clear();
    shortfall.clear();
}

void setRunNote(const std::string& note) { noteText.set(note); }

Shortfall lastRunShortfall() { return shortfall.get(); }

void setRunShortfall(const Shortfall& written) { shortfall.set(written); }
