// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number as typed after an option: decimal digits with at most one point, and a sign where the
// option allows one. strtod alone would also take "inf", "nan", hexadecimal and leading spaces.

#include <optional>
#include <string>

enum class DecimalSign { Refused, Allowed };

// The finite number text holds, or nothing.
std::optional<double> plainDecimalOf(const std::string& text, DecimalSign sign);
