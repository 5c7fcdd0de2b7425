// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp4/Mp4TrackTiming.h"

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// Reads a field of `bytes` at `at` into field; false when the file ends first.
bool readField(Mp4Boxes& boxes, int64_t at, int bytes, Mp4Field& field) {
    const std::optional<uint64_t> value = boxes.number(at, bytes);
    if (!value)
        return false;
    field = {at, bytes, int64_t(*value)};
    return true;
}

// mvhd and mdhd share their layout: version, two dates, the time scale, the duration; the
// dates and the duration are 64-bit in version 1.
bool readHeader(Mp4Boxes& boxes, const Mp4Box& box, uint32_t& timescale, Mp4Field& duration) {
    const std::optional<uint64_t> version = boxes.number(box.body, 1);
    if (!version)
        return false;
    const int wide = *version == 1 ? 8 : 4;
    const int64_t at = box.body + 4 + 2 * wide;
    const std::optional<uint64_t> scale = boxes.number(at, 4);
    if (!scale || *scale == 0)
        return false;
    timescale = uint32_t(*scale);
    return readField(boxes, at + 4, wide, duration);
}

// tkhd: version, two dates, the track's id, a reserved word, the duration.
bool readTrackHeader(Mp4Boxes& boxes, const Mp4Box& box, Mp4TrackTiming& track) {
    const std::optional<uint64_t> version = boxes.number(box.body, 1);
    if (!version)
        return false;
    const int wide = *version == 1 ? 8 : 4;
    const int64_t at = box.body + 4 + 2 * wide;
    const std::optional<uint64_t> id = boxes.number(at, 4);
    if (!id)
        return false;
    track.trackId = uint32_t(*id);
    return readField(boxes, at + 8, wide, track.trackDuration);
}

// elst: version, the count, then per edit its duration and media time (64-bit in version 1)
// and its rate. Only the first edit is read.
bool readEditList(Mp4Boxes& boxes, const Mp4Box& box, Mp4TrackTiming& track) {
    const std::optional<uint64_t> version = boxes.number(box.body, 1), count = boxes.number(box.body + 4, 4);
    if (!version || !count)
        return false;
    track.editCount = int(std::min<uint64_t>(*count, INT32_MAX));
    if (*count == 0)
        return true;
    const int wide = *version == 1 ? 8 : 4;
    const int64_t at = box.body + 8;
    if (!readField(boxes, at, wide, track.editDuration) || !readField(boxes, at + wide, wide, track.editMediaTime))
        return false;
    // The media time is signed: -1 marks an empty edit.
    track.editMediaTime.value = wide == 8 ? track.editMediaTime.value : int64_t(int32_t(track.editMediaTime.value));
    const std::optional<uint64_t> rate = boxes.number(at + 2 * wide, 4);
    if (!rate)
        return false;
    track.editRate = int32_t(uint32_t(*rate));
    return true;
}

bool readMedia(Mp4Boxes& boxes, const Mp4Box& mdia, Mp4TrackTiming& track) {
    const std::optional<Mp4Box> mdhd = boxes.child(&mdia, boxType("mdhd"));
    const std::optional<Mp4Box> hdlr = boxes.child(&mdia, boxType("hdlr"));
    if (!mdhd || !readHeader(boxes, *mdhd, track.mediaTimescale, track.mediaDuration))
        return false;
    // hdlr: version, a pre-defined word, then the handler type.
    if (hdlr)
        track.handler = uint32_t(boxes.number(hdlr->body + 8, 4).value_or(0));
    return true;
}

} // namespace

int64_t Mp4TrackTiming::editMediaLength() const {
    if (movieTimescale == 0)
        return 0;
    return av_rescale(editDuration.value, mediaTimescale, movieTimescale);
}

std::vector<Mp4TrackTiming> readTrackTimings(Mp4Boxes& boxes) {
    const std::optional<Mp4Box> moov = boxes.child(nullptr, boxType("moov"));
    if (!moov)
        return {};
    const std::optional<Mp4Box> mvhd = boxes.child(&*moov, boxType("mvhd"));
    Mp4TrackTiming movie;
    if (!mvhd || !readHeader(boxes, *mvhd, movie.movieTimescale, movie.movieDuration))
        return {};
    std::vector<Mp4TrackTiming> tracks;
    for (const Mp4Box& trak : boxes.children(*moov)) {
        if (trak.type != boxType("trak"))
            continue;
        Mp4TrackTiming track = movie;
        const std::optional<Mp4Box> tkhd = boxes.child(&trak, boxType("tkhd"));
        const std::optional<Mp4Box> mdia = boxes.child(&trak, boxType("mdia"));
        if (!tkhd || !mdia || !readTrackHeader(boxes, *tkhd, track) || !readMedia(boxes, *mdia, track))
            continue;
        if (const std::optional<Mp4Box> edts = boxes.child(&trak, boxType("edts")))
            if (const std::optional<Mp4Box> elst = boxes.child(&*edts, boxType("elst")))
                if (!readEditList(boxes, *elst, track))
                    continue;
        tracks.push_back(track);
    }
    return tracks;
}
