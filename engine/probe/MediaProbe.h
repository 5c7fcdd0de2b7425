// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engine/ConversionContext.h"

// Inspects ctx->probePath: 0 when the file is usable, negative when it is not.
// Leaves duration, audio parameters and the mislabelled-.mp3 flags in the context.
int probeMedia(ConversionContext* ctx);
