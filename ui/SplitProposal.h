// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a choice of the dialog of the ways gives for the cutter's file: the plan its OK applies
// and the preview the dialog shows before it, made by the one function so the two never differ.
// The pauses are the exception: they are found by a search that runs apart, after OK.

#include <QString>
#include <cstdint>
#include <optional>

#include "model/SplitPlan.h"
#include "ui/SplitPointsDialog.h"

// The plan of every way but the pauses, for which there is none yet.
std::optional<PlanOutcome> proposedPlan(const SplitRequest& request, const SplitFile& file);
