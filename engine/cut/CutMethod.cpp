// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/CutMethod.h"

#include "engine/ffmpeg/InputState.h"
#include "engine/cut/LosslessRecut.h"
#include "engine/cut/Mp4AacCut.h"
#include "engine/cut/OggOpusCut.h"
#include "engine/cut/OggVorbisCut.h"
#include "engine/mp3/Mp3ExactCut.h"

// Asks each exact cut in turn whether it applies to the input stream and the output, and takes the
// first that does. Whole packets are the fallback, also for a negative stream, which must return
// before it indexes the streams and slots. The lossless test also looks at the stream's decoder.
CutMethod chooseCutMethod(const InputState& input, int stream, const AVFormatContext* output) {
    if (stream < 0)
        return CutMethod::Packets;
    const AVStream* in = input.inputFormat->streams[stream];
    if (Mp3ExactCut::appliesTo(input.inputFormat.get(), in, output))
        return CutMethod::Mp3;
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
