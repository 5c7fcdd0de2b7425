// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engine/ConversionContext.h"

// Converts inputs 0..inputCount-1 of the context into one output (cut, join or stream copy).
// Reports only through fileStatus, currentIndex and fileProgress; returns when every input is
// done, an error ends the run, or abortRequested was raised.
void runConversion(ConversionContext* ctx);
