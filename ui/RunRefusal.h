// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a view tells the user why a run was refused before it started.

struct RunPlan;

// An alert with the refusal's text and, under it, the detail or else what it is about.
void showRunRefusal(const RunPlan& plan);
