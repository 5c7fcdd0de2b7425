// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/Mp4GaplessEdit.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>
#include "engine/mp4/Mp4TrackTiming.h"

namespace {

StepError unexpected(const char* what) { return {AVERROR_INVALIDDATA, std::string("cannot write the edit list: ") + what}; }

void putNumber(std::vector<char>& out, uint64_t value, int bytes) {
    for (int k = bytes - 1; k >= 0; --k)
        out.push_back(char((value >> (8 * k)) & 0xFF));
}

bool writeNumber(std::fstream& file, int64_t at, int bytes, uint64_t value) {
    std::vector<char> raw;
    putNumber(raw, value, bytes);
    file.seekp(at);
    return bool(file.write(raw.data(), std::streamsize(raw.size())));
}

// A box of type holding a version-and-flags word (when given) and then body.
std::vector<char> box(const char (&type)[5], std::optional<uint32_t> versionAndFlags, const std::vector<char>& body) {
    std::vector<char> out;
    putNumber(out, 8 + (versionAndFlags ? 4 : 0) + body.size(), 4);
    out.insert(out.end(), type, type + 4);
    if (versionAndFlags)
        putNumber(out, *versionAndFlags, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<char> text(const std::string& s) { return {s.begin(), s.end()}; }

// iTunes' free-form item: its owner ('mean'), its key ('name'), its value as UTF-8 ('data', type 1).
std::vector<char> freeFormItem(const std::string& key, const std::string& value) {
    std::vector<char> body = box("mean", 0, text("com.apple.iTunes"));
    const std::vector<char> name = box("name", 0, text(key));
    std::vector<char> data = {0, 0, 0, 0}; // the locale
    data.insert(data.end(), value.begin(), value.end());
    const std::vector<char> dataBox = box("data", 1, data);
    body.insert(body.end(), name.begin(), name.end());
    body.insert(body.end(), dataBox.begin(), dataBox.end());
    return box("----", std::nullopt, body);
}

// Grows a box in place by `added` bytes (its size field, 32- or 64-bit).
bool grow(std::fstream& file, Mp4Boxes& boxes, const Mp4Box& b, int64_t added) {
    const int64_t at = b.largeSize ? b.start + 8 : b.start;
    const int bytes = b.largeSize ? 8 : 4;
    const std::optional<uint64_t> size = boxes.number(at, bytes);
    return size && (b.largeSize || *size + uint64_t(added) <= UINT32_MAX) && writeNumber(file, at, bytes, *size + uint64_t(added));
}

// Appends item at the end of moov/udta/meta/ilst. The movie box is the file's last (FFmpeg's
// muxer writes it after the media unless asked to move it), so the bytes after the list are the
// rest of that box and nothing in the file points past the place: they move on unchanged.
StepError appendItem(std::fstream& file, Mp4Boxes& boxes, const std::vector<char>& item) {
    const std::optional<Mp4Box> moov = boxes.child(nullptr, boxType("moov"));
    if (!moov || moov->end != boxes.size())
        return unexpected("the movie box is not the file's last");
    std::optional<Mp4Box> udta = boxes.child(&*moov, boxType("udta"));
    std::optional<Mp4Box> meta = udta ? boxes.child(&*udta, boxType("meta")) : std::nullopt;
    std::optional<Mp4Box> ilst = meta ? boxes.child(&*meta, boxType("ilst")) : std::nullopt;
    if (!ilst)
        return unexpected("the file has no item list");
    std::vector<char> tail(size_t(boxes.size() - ilst->end));
    file.seekg(ilst->end);
    if (!file.read(tail.data(), std::streamsize(tail.size())))
        return unexpected("cannot read the movie box");
    file.seekp(ilst->end);
    if (!file.write(item.data(), std::streamsize(item.size())) || !file.write(tail.data(), std::streamsize(tail.size())))
        return unexpected("cannot write the item");
    for (const Mp4Box& parent : {*moov, *udta, *meta, *ilst})
        if (!grow(file, boxes, parent, int64_t(item.size())))
            return unexpected("cannot grow the movie box");
    return {};
}

} // namespace

std::string iTunesGaplessText(const Mp4Gapless& gapless) {
    const int64_t padding = gapless.decoded - gapless.priming - gapless.length;
    char fields[160];
    std::snprintf(fields, sizeof fields, " 00000000 %08" PRIX32 " %08" PRIX32 " %016" PRIX64, uint32_t(gapless.priming),
                  uint32_t(padding), uint64_t(gapless.length));
    std::string out = fields;
    for (int k = 0; k < 8; ++k)
        out += " 00000000";
    return out;
}

StepError writeGaplessEdit(const std::string& path, const Mp4Gapless& gapless) {
    if (gapless.priming < 0 || gapless.length <= 0 || gapless.priming + gapless.length > gapless.decoded)
        return unexpected("the played samples lie outside the packets");
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return {AVERROR(EIO), "cannot open the output to finish it"};
    Mp4Boxes boxes(file);
    const std::vector<Mp4TrackTiming> tracks = readTrackTimings(boxes);
    const auto isAudio = [](const Mp4TrackTiming& t) { return t.handler == boxType("soun"); };
    const auto audio = std::find_if(tracks.begin(), tracks.end(), isAudio);
    if (audio == tracks.end() || std::count_if(tracks.begin(), tracks.end(), isAudio) != 1)
        return unexpected("not one audio track");
    const Mp4TrackTiming& track = *audio;
    if (!track.hasSingleEdit() || track.editMediaTime.value != gapless.priming ||
        track.movieTimescale != track.mediaTimescale || track.mediaDuration.value != gapless.decoded)
        return unexpected("the muxer wrote another edit than planned");
    // The movie lasts as long as its longest track (a chapter track runs as long as the cut).
    int64_t movieLength = gapless.length;
    for (const Mp4TrackTiming& other : tracks)
        if (!isAudio(other))
            movieLength = std::max(movieLength, other.trackDuration.value);
    // The new durations are no longer than the muxer's, so they fit the fields it chose.
    for (const Mp4Field& field : {track.editDuration, track.trackDuration})
        if (!writeNumber(file, field.at, field.bytes, uint64_t(gapless.length)))
            return {AVERROR(EIO), "cannot write the edit list"};
    if (!writeNumber(file, track.movieDuration.at, track.movieDuration.bytes, uint64_t(movieLength)))
        return {AVERROR(EIO), "cannot write the movie's length"};
    if (StepError error = appendItem(file, boxes, freeFormItem("iTunSMPB", iTunesGaplessText(gapless))))
        return error;
    file.flush();
    if (!file)
        return {AVERROR(EIO), "cannot finish the output"};
    return {};
}
