// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/PacketCutPlace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/cut/SampleAlignment.h"
#include "engine/cut/WrittenAudio.h"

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

// "starts 5 ms early", "ends on the mark", from a distance in samples (positive: outward).
std::string sideOfMark(const char* what, int64_t samples, int rate, const char* outward, const char* inward) {
    const long ms = std::lround(double(samples) * 1000 / rate);
    if (ms == 0)
        return std::string(what) + " on the mark";
    return std::string(what) + " " + std::to_string(std::labs(ms)) + " ms " + (ms > 0 ? outward : inward);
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
    // The last stretch is placed from before the last packets: an SBR decoder ends the source and
    // the copy with flushes of its own, which need not match.
    const int64_t compared = std::min(kCompared, written.tail.frames());
    const int64_t tailSkip = std::clamp<int64_t>(written.tail.frames() - compared, 0, kWarmUp - kCompared);
    const int64_t lastAt = written.tail.frames() - compared - tailSkip;
    const SampleStretch last = written.tail.slice(lastAt, compared);
    out.to = place(source, last, out.from + written.played + gapped - compared - tailSkip) + compared + tailSkip;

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

std::string packetCutNote(const PacketCutPlace& place, int64_t start, int64_t end, int rate) {
    return "cut to whole packets: " + sideOfMark("starts", start - place.from, rate, "early", "late") + ", " +
           sideOfMark("ends", place.to - end, rate, "late", "early");
}

Shortfall packetCutShortfall(const PacketCutPlace& place, int64_t start, int64_t end, int rate, int64_t askedFromMs,
                             int64_t askedToMs) {
    auto msAt = [rate](int64_t sample) { return sample * 1000 / rate; };
    auto msOf = [rate](int64_t samples) { return (samples * 1000 + rate - 1) / rate; };
    Shortfall shortfall;
    if (place.from > start)
        shortfall.missing.push_back({msAt(start), msOf(place.from - start)});
    for (const MissingStretch& stretch : place.missing)
        shortfall.missing.push_back({stretch.at < 0 ? -1 : msAt(stretch.at), msOf(stretch.samples)});
    if (place.to < end)
        shortfall.missing.push_back({msAt(place.to), msOf(end - place.to)});
    shortfall.fromMs = place.from > start ? msOf(place.from) : askedFromMs;
    shortfall.toMs = place.to < end ? msAt(place.to) : askedToMs;
    return shortfall;
}
