// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CutMethod.h"

#include "engine/InputState.h"
#include "engine/LosslessRecut.h"
#include "engine/Mp4AacCut.h"
#include "engine/OggOpusCut.h"
#include "engine/OggVorbisCut.h"

CutMethod chooseCutMethod(const InputState& input, int stream, const AVFormatContext* output) {
    if (stream < 0)
        return CutMethod::Packets;
    const AVStream* in = input.inputFormat->streams[stream];
    if (LosslessRecut::appliesTo(in, input.streamSlots[stream].decoder.get(), output))
        return CutMethod::LosslessRecut;
    if (OggOpusCut::appliesTo(input.inputFormat.get(), in, output))
        return CutMethod::OggOpus;
    if (OggVorbisCut::appliesTo(input.inputFormat.get(), in, output))
        return CutMethod::OggVorbis;
    if (Mp4AacCut::appliesTo(input.inputFormat.get(), in, output))
        return CutMethod::Mp4Aac;
    return CutMethod::Packets;
}
