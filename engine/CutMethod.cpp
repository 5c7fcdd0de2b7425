/*
 * Chooses LosslessRecut when that class accepts the stream, its decoder and the output, and
 * Packets otherwise, as for a negative stream index.
 */
#include "CutMethod.h"

#include "InputState.h"
#include "LosslessRecut.h"

CutMethod chooseCutMethod(const InputState& input, int stream, const AVFormatContext* output) {
    if (stream < 0)
        return CutMethod::Packets;
    const AVStream* in = input.inputFormat->streams[stream];
    if (LosslessRecut::appliesTo(in, input.streamSlots[stream].decoder.get(), output))
        return CutMethod::LosslessRecut;
    return CutMethod::Packets;
}
