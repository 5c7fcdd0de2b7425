// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Proof that a finished cut holds what it should before it is reported as exact.

#include <cstdint>
#include <string>

// Whether the file at path plays `samples` samples at `rate`, to the sample.
bool cutPlaysSamples(const std::string& path, int64_t samples, int rate);
