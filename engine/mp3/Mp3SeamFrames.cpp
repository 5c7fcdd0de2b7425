// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SeamFrames.h"

#include <algorithm>
#include "engine/mp3/Mp3SpliceSamples.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {
constexpr int64_t kWarmFrames = 4;  // fed to LAME before a run's first frame, then dropped
constexpr int64_t kAfterFrames = 2; // fed after its last, so that the last is whole
constexpr int64_t kFeedChunk = 65536;
} // namespace

struct Mp3SeamFrames::NewFrame {
    Mp3Header header;                // LAME's
    std::vector<uint8_t> sideInfo;   // as LAME wrote it
    std::vector<uint8_t> data;       // the granules' bits, whole bytes
    int rateIndex = 0;
    bool padded = false;
    int mainDataBegin = 0;
    int64_t dataAt = 0; // in the run's main data, from the start of its first frame's
};

// LAME fills a CBR frame whole: at the top bit rate a run may have no room left for the
// reservoir the copy after it reaches back for. Then frames at its ends are taken from an
// encoding a step lower (as few as fit), which leaves them room.
StepError Mp3SeamFrames::encodeAndPack(size_t r) {
    constexpr size_t kMostLowered = 3;
    std::vector<NewFrame> full;
    if (StepError error = encodeRun(r, settings_, full))
        return error;
    bool fits = false;
    std::vector<NewFrame> frames = full;
    if (StepError error = packRun(r, frames, fits); error || fits)
        return error;
    for (LameSettings lower = settings_; lowerRate(lower);) {
        std::vector<NewFrame> low;
        if (StepError error = encodeRun(r, lower, low))
            return error;
        // Frames taken from the lower encoding at the run's head (its first frame may reach back
        // for bytes the copy before it does not leave) and at its tail: a few, else all.
        std::vector<std::pair<size_t, size_t>> counts;
        for (size_t both = 1; both <= 2 * kMostLowered; ++both)
            for (size_t head = 0; head <= std::min(both, kMostLowered); ++head)
                if (both - head <= kMostLowered && both <= full.size())
                    counts.emplace_back(head, both - head);
        counts.emplace_back(full.size(), 0);
        for (const auto& [head, tail] : counts) {
            frames.assign(low.begin(), low.begin() + std::ptrdiff_t(head));
            frames.insert(frames.end(), full.begin() + std::ptrdiff_t(head), full.end() - std::ptrdiff_t(tail));
            frames.insert(frames.end(), low.end() - std::ptrdiff_t(tail), low.end());
            if (StepError error = packRun(r, frames, fits); error || fits)
                return error;
        }
    }
    return {AVERROR_INVALIDDATA, "the frames around a seam at " + std::to_string(plan_.playedAt(plan_.runs[r].first)) +
                                     " samples do not fit the stream"};
}

// One step down: the next lower CBR bit rate, or a VBR quality two steps lower; false at the end.
bool Mp3SeamFrames::lowerRate(LameSettings& settings) const {
    if (settings.vbr) {
        settings.vbrQuality += 2;
        return settings.vbrQuality <= 9;
    }
    for (int index = 14; index > 1; --index)
        if (withBitRateIndex(first_, index)->bitRate < settings.bitRate) {
            settings.bitRate = withBitRateIndex(first_, index)->bitRate;
            return settings.bitRate * 2 >= first_.bitRate; // no lower than half the stream's
        }
    return false;
}

int lameVbrQualityFor(int bitRate, bool mpeg1) {
    const int kbps = bitRate / 1000 * (mpeg1 ? 1 : 2);
    return kbps >= 230 ? 0 : kbps >= 180 ? 2 : kbps >= 150 ? 4 : kbps >= 115 ? 6 : 8;
}

Mp3SeamFrames::Mp3SeamFrames(const Mp3SplicePlan::Sources& sources, const Mp3SplicePlan& plan, LameSettings settings)
    : sources_(sources), plan_(plan), settings_(settings), first_(sources[0]->index().firstHeader()) {
    settings_.shortBlocks = false;
}

StepError Mp3SeamFrames::encode(const std::atomic<uint8_t>& cancel, const std::function<void(double)>& progress) {
    int64_t total = 0, done = 0;
    for (const Mp3SeamRun& run : plan_.runs)
        total += run.end - run.first;
    frames_.assign(plan_.runs.size(), {});
    for (size_t r = 0; r < plan_.runs.size() && !cancel.load(); ++r) {
        if (StepError error = encodeAndPack(r))
            return error;
        done += plan_.runs[r].end - plan_.runs[r].first;
        progress(total ? double(done) / double(total) : 1.0);
    }
    return {};
}

// LAME's frame m holds output frame c + m: its input starts kDecodedDelay samples before the
// output's frame c.
StepError Mp3SeamFrames::encodeRun(size_t r, const LameSettings& settings, std::vector<NewFrame>& out) {
    const Mp3SeamRun& run = plan_.runs[r];
    const int N = plan_.samplesPerFrame;
    const int64_t c = std::max<int64_t>(0, run.first - kWarmFrames);
    const int64_t from = plan_.playedAt(c) + LameStretch::kDecodedDelay;
    const int64_t count = (run.end + kAfterFrames - c) * N;
    LameStretch lame;
    if (StepError error = lame.open(settings))
        return error;
    Mp3SpliceSamples samples(sources_, plan_.pieces, settings_.channels);
    std::vector<float> chunk;
    for (int64_t at = 0; at < count; at += kFeedChunk) {
        const int64_t n = std::min(kFeedChunk, count - at);
        if (StepError error = samples.read(from + at, n, chunk))
            return error;
        if (StepError error = lame.encode(chunk.data(), n))
            return error;
    }
    if (StepError error = lame.finish())
        return error;
    // LAME's frames and their main data, as one stream of bytes.
    const std::vector<uint8_t>& bytes = lame.bytes();
    std::vector<uint8_t> mainData;
    int64_t pos = 0;
    for (int64_t m = 0; m < run.end - c; ++m) {
        const std::optional<Mp3Header> h =
            pos + 4 <= int64_t(bytes.size()) ? readMp3Header(&bytes[size_t(pos)]) : std::nullopt;
        if (!h || pos + h->bytes > int64_t(bytes.size()))
            return {AVERROR_EXTERNAL, "the MP3 encoder gave too few frames"};
        const std::optional<Mp3SideInfo> side = readMp3SideInfo(&bytes[size_t(pos)], h->bytes);
        if (!side)
            return {AVERROR_EXTERNAL, "the MP3 encoder gave a frame that cannot be read"};
        const int64_t areaStart = int64_t(mainData.size());
        mainData.insert(mainData.end(), bytes.begin() + pos + h->mainDataOffset(), bytes.begin() + pos + h->bytes);
        if (c + m >= run.first) {
            const int64_t dataStart = areaStart - side->mainDataBegin;
            if (dataStart < 0)
                return {AVERROR_EXTERNAL, "the MP3 encoder's frame reaches before its first"};
            NewFrame frame;
            frame.header = *h;
            const uint8_t* sideAt = &bytes[size_t(pos + 4 + (h->crc ? 2 : 0))];
            frame.sideInfo.assign(sideAt, sideAt + h->sideInfoBytes());
            // A CBR stream keeps its own bit rate where the frames fit it.
            frame.rateIndex = int((h->word >> 12) & 15);
            if (!settings_.vbr)
                frame.rateIndex = std::max(frame.rateIndex, int((first_.word >> 12) & 15));
            frame.padded = h->padded;
            if (dataStart + side->dataBytes() > int64_t(mainData.size()))
                return {AVERROR_EXTERNAL, "the MP3 encoder's frame data runs past its frame"};
            frame.data.assign(mainData.begin() + dataStart, mainData.begin() + dataStart + side->dataBytes());
            out.push_back(std::move(frame));
        }
        pos += h->bytes;
    }
    return {};
}

namespace {

int frameBytes(const Mp3Header& like, int rateIndex, bool padded) {
    return withBitRateIndex(like, rateIndex)->bytes + (padded ? 1 : 0);
}

} // namespace

// Places each new frame's data as early as the reservoir allows (never before the run: the copied
// frame before it keeps its own bytes), and the bytes the copied frame after the run reaches back
// for at the run's end; raises the bit rate of a frame at or before the one that does not fit.
StepError Mp3SeamFrames::packRun(size_t r, std::vector<NewFrame>& frames, bool& fits) {
    fits = false;
    const Mp3SeamRun& run = plan_.runs[r];
    std::vector<uint8_t> reservoir;
    if (run.end < int64_t(plan_.frames.size())) {
        const Mp3SpliceFrame& after = plan_.frames[size_t(run.end)];
        const Mp3SpliceSource& source = *sources_[size_t(plan_.pieces[size_t(after.piece)].source)];
        Mp3SideInfo side;
        if (StepError error = source.sideInfo(after.sourceFrame, side))
            return error;
        if (StepError error = source.reservoirBefore(after.sourceFrame, side.mainDataBegin, reservoir))
            return error;
        if (int(reservoir.size()) != side.mainDataBegin)
            return {AVERROR_INVALIDDATA, "a copied frame reaches back before its file's start"};
    }
    const int maxBack = mp3ReservoirBytes(first_);
    int64_t areaBytes = 0;
    for (;;) {
        int64_t pos = 0, usedTo = 0;
        int failed = -1;
        for (size_t f = 0; f < frames.size(); ++f) {
            NewFrame& nf = frames[f];
            const int64_t area = frameBytes(nf.header, nf.rateIndex, nf.padded) - nf.header.mainDataOffset();
            const int64_t start = std::max(usedTo, pos - maxBack);
            if (start + int64_t(nf.data.size()) > pos + area) {
                failed = int(f);
                break;
            }
            nf.mainDataBegin = int(pos - start);
            nf.dataAt = start;
            usedTo = start + int64_t(nf.data.size());
            pos += area;
        }
        if (failed < 0 && usedTo <= pos - int64_t(reservoir.size())) {
            areaBytes = pos;
            break;
        }
        int f = failed < 0 ? int(frames.size()) - 1 : failed;
        while (f >= 0 && frames[size_t(f)].rateIndex >= 14)
            --f;
        if (f < 0)
            return {};
        ++frames[size_t(f)].rateIndex;
        frames[size_t(f)].padded = false;
    }
    // The frames' bytes: header and side information, then the main data where it was placed.
    std::vector<std::vector<uint8_t>>& out = frames_[r];
    std::vector<std::pair<int64_t, size_t>> areas; // each frame's area: its start, the frame
    int64_t pos = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const NewFrame& nf = frames[f];
        std::vector<uint8_t> bytes(size_t(frameBytes(nf.header, nf.rateIndex, nf.padded)), 0);
        AV_WB32(bytes.data(), (nf.header.word & ~0x0000F200u) | uint32_t(nf.rateIndex) << 12 | (nf.padded ? 0x200u : 0u));
        std::copy(nf.sideInfo.begin(), nf.sideInfo.end(), bytes.begin() + 4 + (nf.header.crc ? 2 : 0));
        setMp3MainDataBegin(bytes.data(), nf.header, nf.mainDataBegin);
        areas.emplace_back(pos, f);
        pos += int64_t(bytes.size()) - nf.header.mainDataOffset();
        out.push_back(std::move(bytes));
    }
    const auto put = [&](int64_t at, const std::vector<uint8_t>& data) {
        for (size_t i = 0; i < data.size(); ++i) {
            const int64_t g = at + int64_t(i);
            const auto area = std::upper_bound(areas.begin(), areas.end(), std::make_pair(g, SIZE_MAX)) - 1;
            out[area->second][size_t(frames[area->second].header.mainDataOffset() + (g - area->first))] = data[i];
        }
    };
    for (const NewFrame& nf : frames)
        put(nf.dataAt, nf.data);
    put(areaBytes - int64_t(reservoir.size()), reservoir);
    for (size_t f = 0; f < frames.size(); ++f)
        updateMp3Crc(out[f].data(), *readMp3Header(out[f].data()));
    fits = true;
    return {};
}
