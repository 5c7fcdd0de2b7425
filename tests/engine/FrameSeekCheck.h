// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check shared by the tests of seeks by an MP3's frame index.

#include <cstdint>

#include "engine/peaks/PeaksInput.h"
#include "tests/engine/EngineTestSupport.h"

// Seeks `input` (set to seek by the frame index) every `step` samples and checks that the frame
// found holds the sample sought and decodes as `whole`, the file decoded from its start, does:
// sample for sample. Reports through GoogleTest.
void expectFramesAsDecodedFromTheStart(PeaksInput& input, const InterleavedAudio& whole, int64_t step);
