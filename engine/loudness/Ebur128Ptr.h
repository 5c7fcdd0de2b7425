// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owner of a libebur128 state: every early return releases it.

#include <memory>

#include <ebur128.h>

struct Ebur128Deleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Ebur128Ptr = std::unique_ptr<ebur128_state, Ebur128Deleter>;
