// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a view tells the user why a run was refused before it started.

#include <string>

struct RunPlan;

// What goes under a plan's refusal: its detail, or else what it is about.
std::string refusalDetail(const RunPlan& plan);
// An alert with the refusal's text and, under it, refusalDetail.
void showRunRefusal(const RunPlan& plan);
// The same for any refusal by its message key, with a detail under it when there is one.
void showRefusal(const std::string& key, const std::string& detail);
