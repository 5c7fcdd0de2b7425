// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user should know about a run that succeeded, such as a cut that could only be made to
// whole packets. Kept beside the last failure (EngineError.h) and read the same way.

#include <string>

#include "engine/cut/Shortfall.h"

// The note of the last run ("" when none since the last clear).
std::string lastRunNote();

// Forgets the note; the engine calls it when a run starts.
void clearRunNote();

// Records the note (engine use).
void setRunNote(const std::string& note);

// What the last run's cut lacks of its span (nothing missing when it plays the whole span);
// forgotten with the note.
Shortfall lastRunShortfall();
void setRunShortfall(const Shortfall& shortfall);
