// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a cut written shorter than asked lacks, in words for the report of either front end:
// "0.096 s missing at 00:00:04.000; 1.181 s missing at 00:00:08.319".

#include <string>

#include "engine/cut/Shortfall.h"
#include "model/MessageKeys.h"

std::string describeShortfall(const Shortfall& shortfall, const Localiser& tr);
