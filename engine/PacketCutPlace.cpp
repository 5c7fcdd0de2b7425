// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PacketCutPlace.h"

#include <algorithm>
#include <optional>

#include "engine/SampleAlignment.h"
#include "engine/WrittenAudio.h"

namespace {

// Samples kept at each end of the written file, and those compared to place it: past the first
// packet, whose decode leans on audio the cut left out.
constexpr int64_t kEdge = 8192;
constexpr int64_t kCompared = 1024;
constexpr int64_t kWarmUp = 4096;
// How far from the time stamps' guess a place is searched: more than two packets of any codec
// the copy meets (a Vorbis or AC-3 packet plays up to 2048 samples).
constexpr int64_t kReach = 4608;

// Where `part`, which should start at played index `guess`, lies in the source; guess when the
// samples cannot tell.
int64_t place(SourceReader& source, const SampleStretch& part, int64_t guess) {
    SampleStretch around;
    const int64_t lowest = std::max<int64_t>(0, guess - kReach);
    if (source.read(lowest, guess + kReach + part.frames() - lowest, around))
        return guess;
    const std::optional<int64_t> found = placeInSource(around, lowest, part, lowest, guess + kReach, guess);
    return found ? *found : guess;
}

} // namespace

StepError measurePacketCut(const std::string& path, SourceReader& source, int64_t guess, PacketCutPlace& out) {
    out = PacketCutPlace();
    WrittenAudio written;
    if (StepError error = readWrittenAudio(path, kEdge, WrittenReading::Everything, written))
        return error;
    out.played = written.played;
    if (written.played == 0) {
        out.from = out.to = guess;
        return {};
    }
    const int64_t headSkip = std::clamp<int64_t>(written.head.frames() - kCompared, 0, kWarmUp);
    out.from = place(source, written.head.slice(headSkip, kCompared), guess + headSkip) - headSkip;

    int64_t gapped = 0;
    for (const WrittenGap& gap : written.gaps)
        gapped += gap.samples;
    const int64_t compared = std::min(kCompared, written.tail.frames());
    const SampleStretch last = written.tail.slice(written.tail.frames() - compared, compared);
    out.to = place(source, last, out.from + written.played + gapped - compared) + compared;

    // The samples decide how many are missing; the time stamps' jumps say where.
    const int64_t missing = out.to - out.from - written.played;
    int64_t before = 0;
    for (const WrittenGap& gap : written.gaps) {
        const int64_t samples = std::min(gap.samples, missing - before);
        if (samples <= 0)
            break;
        out.missing.push_back({out.from + gap.at + before, samples});
        before += samples;
    }
    // Samples missing where the time stamps do not jump: known by how many, not where.
    if (missing > before)
        out.missing.push_back({-1, missing - before});
    return {};
}
