// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mislabelled-.mp3 flags that the add step's probe found for each record. The context
// keeps only the latest probe's flags, which a later add in the other view overwrites; a cut
// must be judged by its own file's flags, so a run of the cutter puts them back first.

#include "model/ListedFile.h"

struct ConversionContext;

// Called by the add step right after a successful probe.
void rememberProbeFlags(const ListedFile* node, const ConversionContext* ctx);

// Writes the flags remembered for node into the context (all clear when none are known).
void restoreProbeFlags(const ListedFile* node, ConversionContext* ctx);
