// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The worker's entry into a conversion: copies the list in use, the run record and the
// current output profile into the conversion context, picks copy or re-encode, and runs
// the engine on the calling thread. Reports only through the context.

#include <atomic>
#include <functional>
#include "model/RunRequest.h"

struct ConversionContext;

// A join is handed the joiner default (128 kbit/s) when the profile's bit rate is above
// this: such a value is a bit/s figure left by a cutter add, not a kbit/s choice.
inline constexpr int kMaxPlausibleKbps = 640;

class ConversionWorker {
public:
    ConversionWorker() = delete;

    // cancelled: the run's cancel flag, read after the context's cancel flag is reset, so a
    // cancel made at any moment before stops the engine.
    static void run(const RunRequest& info, const std::atomic<bool>* cancelled = nullptr);

    // Engine to run (default runConversion); tests replace it. nullptr restores the default.
    using Engine = std::function<void(ConversionContext*)>;
    static void setEngine(Engine engine);
};
