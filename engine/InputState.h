// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open input of a run (or of the probe) and its per-stream decoders.

#include <optional>
#include <string>
#include <vector>
#include "engine/StepError.h"
#include "engine/StreamSlot.h"

struct InputState {
    ff::InputFormatPtr inputFormat;
    std::vector<StreamSlot> streamSlots;
    int selectedAudioStream = -1; // first audio stream with an open decoder
};

// Opens path (plain files only), reads its stream information into input and makes one
// slot per stream.
StepError openInputFile(InputState& input, const std::string& path);

// A decoder context for stream, filled from its parameters but not opened.
StepError fillDecoder(ff::CodecContextPtr& decoder, const AVStream* stream, const AVCodec* codec);

// The decoders of a conversion, in the slots openInputFile made: every stream that can carry
// audio gets a decoder context, and audio ones are opened.
StepError setUpDecoders(InputState& input);
