// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/MediaTags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <strings.h>

#include "engine/tags/ReplayGainShift.h"
#include "engine/tags/XiphChapters.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// The picture types as FFmpeg's demuxers name them in a picture stream's "comment".
constexpr std::array<const char*, 21> kPictureTypes = {
    "Other", "32x32 pixels 'file icon'", "Other file icon", "Cover (front)", "Cover (back)",
    "Leaflet page", "Media (e.g. label side of CD)", "Lead artist/lead performer/soloist",
    "Artist/performer", "Conductor", "Band/Orchestra", "Composer", "Lyricist/text writer",
    "Recording Location", "During recording", "During performance", "Movie/video screen capture",
    "A bright coloured fish", "Illustration", "Band/artist logotype", "Publisher/Studio logotype"};

// Keys that describe the source file rather than the recording: a cut or a join has another
// length, other gapless data and another writer, and a container's brands mean nothing in
// another container. The muxer writes its own where it needs them.
constexpr std::array<const char*, 11> kSourceOnlyKeys = {
    "TLEN", "length", "duration", "iTunSMPB", "encoder", "major_brand", "minor_version",
    "compatible_brands", "creation_time", "handler_name", "vendor_id"};

// Keys compare without regard to case, so "Title" and "TITLE" count as one tag throughout this
// file.
bool sameKey(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The match is on the whole key, not a prefix: "encoder" is dropped, while "encoded_by" stays.
bool isSourceOnly(const std::string& key) {
    return std::any_of(kSourceOnlyKeys.begin(), kSourceOnlyKeys.end(),
                       [&](const char* k) { return sameKey(key, k); });
}

// Copies the dictionary's entries whose key the list does not hold yet, so the first value of a
// key wins and the list's keys stay unique. That makes the order of calls a ranking: whatever is
// added first overrides what comes later.
void addAbsent(TagList& tags, const AVDictionary* dict) {
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // back in moves on to the next, so the loop walks the whole dictionary.
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!findTag(tags, entry->key))
            tags.emplace_back(entry->key, entry->value);
    }
}

// A stream's "language" says what its audio speaks, not a tag of the recording.
void addStreamTags(TagList& tags, const AVDictionary* dict) {
    // Collected in a list of its own first, so that duplicates within the stream are settled
    // before the comparison with the container's tags. Only the stream's "language" is skipped;
    // one the container already gave stays.
    TagList stream;
    addAbsent(stream, dict);
    for (auto& [key, value] : stream)
        if (!sameKey(key, "language") && !findTag(tags, key))
            tags.emplace_back(key, value);
}

// A missing key and an empty value both give "", so callers cannot tell them apart.
std::string dictValue(const AVDictionary* dict, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(dict, key, nullptr, 0);
    return entry ? entry->value : "";
}

void readPictures(const AVFormatContext* input, MediaTags& tags) {
    for (unsigned s = 0; s < input->nb_streams; ++s) {
        const AVStream* stream = input->streams[s];
        const AVPacket& pic = stream->attached_pic;
        // Takes only attached pictures that arrived with data and in a format pictureMime knows;
        // its "" for other codecs makes the first character the terminator.
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || pic.size <= 0 || !pic.data ||
            !*pictureMime(stream->codecpar->codec_id))
            continue;
        TagPicture picture;
        // Copies the bytes, since the packet belongs to the input context and the tags may outlive
        // it.
        picture.data.assign(pic.data, pic.data + pic.size);
        picture.codec = stream->codecpar->codec_id;
        picture.width = stream->codecpar->width;
        picture.height = stream->codecpar->height;
        // A picture stream without a "comment" gives "", which pictureTypeOf turns into 3, the
        // front cover.
        picture.type = pictureTypeOf(dictValue(stream->metadata, "comment"));
        picture.description = dictValue(stream->metadata, "title");
        tags.pictures.push_back(std::move(picture));
    }
}

void readChapters(const AVFormatContext* input, MediaTags& tags) {
    for (unsigned c = 0; c < input->nb_chapters; ++c) {
        const AVChapter* chapter = input->chapters[c];
        TagChapter mark;
        // Chapter times count ticks of the chapter's own time base: with 1/1000, a start of 90500
        // becomes 90.5 seconds.
        mark.start = chapter->start * av_q2d(chapter->time_base);
        mark.end = chapter->end * av_q2d(chapter->time_base);
        mark.title = dictValue(chapter->metadata, "title");
        // A broken time base can yield infinity or NaN, which would spoil the later arithmetic on
        // spans. Empty and reversed chapters go too, so every chapter kept here has end > start.
        if (std::isfinite(mark.start) && std::isfinite(mark.end) && mark.end > mark.start)
            tags.chapters.push_back(std::move(mark));
    }
}

// FLAC and Ogg chapters as their Vorbis comment holds them, every one named (see XiphChapters);
// the chapter comments FFmpeg left among the text tags go, the chapters carry them.
void takeXiphChapters(const AVFormatContext* input, int audioStream, const std::string& path, MediaTags& tags) {
    // The test for a negative index comes first, because the cast would turn -1 into a huge
    // number.
    if (audioStream < 0 || unsigned(audioStream) >= input->nb_streams)
        return;
    const TagLibKind kind = tagLibKindOf(input->iformat->name, input->streams[audioStream]->codecpar->codec_id);
    if (!isXiphKind(kind))
        return;
    // Done before the duration is looked at, so the chapter comments leave the text tags even when
    // FFmpeg's own chapters are kept.
    std::erase_if(tags.text, [](const auto& tag) { return isChapterComment(tag.first); });
    if (input->duration == AV_NOPTS_VALUE || input->duration <= 0)
        return; // the last chapter's end is unknown: FFmpeg's chapters stay
    // The duration is in units of 1/AV_TIME_BASE second, so 185500000 gives 185.5 seconds. When
    // the reader returns nothing, the chapters readChapters found remain.
    if (auto chapters = readXiphChapters(path, kind, double(input->duration) / AV_TIME_BASE))
        tags.chapters = std::move(*chapters);
}

// FFmpeg reads an ID3v2 private frame as text, its binary data escaped; written back so it would
// become a text frame of that escaped text. The frame itself is copied whole (TagLibCopy).
void dropPrivateFrameText(TagList& text) {
    // 11 is the length of the prefix "id3v2_priv.", so whatever follows it in the key does not
    // matter.
    std::erase_if(text, [](const auto& tag) { return strncasecmp(tag.first.c_str(), "id3v2_priv.", 11) == 0; });
}

// Looks only at the first four bytes: "ID3" and then the major version, so 'I' 'D' '3' 3 gives 3.
// A file that cannot be opened, is shorter, starts otherwise or has another version gives 0.
int id3v2VersionOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    if (!file.read(head, sizeof head) || head[0] != 'I' || head[1] != 'D' || head[2] != '3')
        return 0;
    const int major = static_cast<unsigned char>(head[3]);
    return major >= 2 && major <= 4 ? major : 0;
}

} // namespace

// The pointer leads into the list itself, so it holds only until the list is changed.
const std::string* findTag(const TagList& tags, const std::string& key) {
    for (const auto& [k, v] : tags)
        if (sameKey(k, key))
            return &v;
    return nullptr;
}

// An existing tag keeps its place and the spelling of its key; only the value changes. A new key
// goes to the end.
void setTag(TagList& tags, const std::string& key, const std::string& value) {
    for (auto& [k, v] : tags) {
        if (sameKey(k, key)) {
            v = value;
            return;
        }
    }
    tags.emplace_back(key, value);
}

// The index in kPictureTypes is the type number, so "Cover (back)" gives 4. The order of that
// table must not change.
int pictureTypeOf(const std::string& name) {
    for (size_t t = 0; t < kPictureTypes.size(); ++t)
        if (sameKey(name, kPictureTypes[t]))
            return static_cast<int>(t);
    return 3;
}

// Numbers outside 0 to 20 get the name of type 3, the same fallback pictureTypeOf uses.
const char* pictureTypeName(int type) {
    return type >= 0 && size_t(type) < kPictureTypes.size() ? kPictureTypes[size_t(type)] : kPictureTypes[3];
}

// The empty string for other codecs also serves readPictures as its test for a usable picture, so
// a format added here is read from inputs as well.
const char* pictureMime(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_PNG: return "image/png";
    case AV_CODEC_ID_MJPEG: return "image/jpeg";
    case AV_CODEC_ID_BMP: return "image/bmp";
    case AV_CODEC_ID_GIF: return "image/gif";
    default: return "";
    }
}

namespace {

// A number of 0 or less means the output is no part of a split, and the text stays as it is.
void labelPart(TagList& text, const PartLabels& part) {
    if (part.number <= 0)
        return;
    // The total now stands in "track", as in "2/5" for the second of five parts; a separate total
    // from the source would contradict it.
    std::erase_if(text, [](const auto& tag) { return sameKey(tag.first, "tracktotal") || sameKey(tag.first, "totaltracks"); });
    setTag(text, "track", std::to_string(part.number) + "/" + std::to_string(part.count));
    if (!part.title.empty())
        setTag(text, "title", part.title);
    if (!part.performer.empty())
        setTag(text, "artist", part.performer);
    if (!part.album.empty())
        setTag(text, "album", part.album);
}

} // namespace

// The order matters: container tags go in before the stream's so that they win, and
// takeXiphChapters runs after both the text and FFmpeg's chapters are in, because it removes from
// the one and replaces the other.
MediaTags readMediaTags(const AVFormatContext* input, int audioStream, const std::string& path) {
    MediaTags tags;
    addAbsent(tags.text, input->metadata);
    if (audioStream >= 0 && unsigned(audioStream) < input->nb_streams)
        addStreamTags(tags.text, input->streams[audioStream]->metadata);
    readPictures(input, tags);
    readChapters(input, tags);
    takeXiphChapters(input, audioStream, path, tags);
    dropPrivateFrameText(tags.text);
    tags.id3v2Version = id3v2VersionOfFile(path);
    return tags;
}

// Builds a new set and leaves the source untouched, so one source can serve several outputs.
// Labels are set after the source's text is copied, so they override it.
MediaTags tagsForOutput(const MediaTags& source, const TagSpan& span) {
    MediaTags out;
    out.id3v2Version = source.id3v2Version;
    for (const auto& [key, value] : source.text)
        if (!isSourceOnly(key))
            out.text.emplace_back(key, value);
    out.pictures = source.pictures;
    labelPart(out.text, span.part);
    shiftReplayGain(out.text, span.gainDb);
    // A negative length puts the end at infinity, so nothing is cut off at the back.
    const double end = span.length < 0 ? HUGE_VAL : span.start + span.length;
    for (const TagChapter& chapter : source.chapters) {
        // Chapters that only touch the span's edge are left out, as they would have no length in
        // the output.
        if (chapter.end <= span.start || chapter.start >= end)
            continue;
        TagChapter moved = chapter;
        // Clips the chapter to the span, then counts from the span's start. With start 30 and
        // length 60, a chapter from 20 to 50 becomes 0 to 20, and one from 80 to 100 becomes 50 to
        // 60.
        moved.start = std::max(chapter.start, span.start) - span.start;
        moved.end = std::min(chapter.end, end) - span.start;
        out.chapters.push_back(std::move(moved));
    }
    return out;
}

namespace {

// Where source time t lands in the spans laid end to end: the kept audio before it.
double keptBefore(const std::vector<TagSpan>& kept, double t) {
    double before = 0;
    for (const TagSpan& span : kept) {
        const double length = span.length < 0 ? HUGE_VAL : span.length;
        // Each span adds the part of itself that lies before t: nothing when t precedes it, its
        // full length when t is past it. With spans 0 to 10 and 20 to 25, t = 22 gives 10 + 2 = 12
        // and t = 15 gives 10.
        before += std::clamp(t - span.start, 0.0, length);
    }
    return before;
}

} // namespace

MediaTags tagsForOutput(const MediaTags& source, const std::vector<TagSpan>& kept) {
    // The default span covers the whole source and supplies the filtered text and the pictures.
    // Its chapters are still in source time, so they are cleared and computed again below.
    MediaTags out = tagsForOutput(source, TagSpan{});
    out.chapters.clear();
    for (const TagChapter& chapter : source.chapters) {
        TagChapter moved = chapter;
        moved.start = keptBefore(kept, chapter.start);
        moved.end = keptBefore(kept, chapter.end);
        // Both ends of a chapter inside a removed stretch land on the same point: with spans 0 to
        // 10 and 20 to 25, a chapter from 12 to 18 becomes 10 to 10 and is dropped.
        if (moved.end > moved.start)
            out.chapters.push_back(std::move(moved));
    }
    return out;
}
