// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags of a file as a player shows them: text tags, pictures and chapters, read from any
// container in FFmpeg's own key names, and the one rule that turns a source's tags into an
// output's.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/PartLabels.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVFormatContext;

using TagList = std::vector<std::pair<std::string, std::string>>; // key, value; keys unique

struct TagPicture {
    std::vector<uint8_t> data;
    AVCodecID codec = AV_CODEC_ID_NONE; // PNG, MJPEG, BMP or GIF
    int width = 0;
    int height = 0;
    int type = 3;            // ID3v2 / FLAC picture type; 3 is the front cover
    std::string description;
};

struct TagChapter {
    double start = 0; // seconds
    double end = 0;
    std::string title;
};

struct MediaTags {
    TagList text;
    std::vector<TagPicture> pictures;
    std::vector<TagChapter> chapters;
    int id3v2Version = 0; // major version of the source's ID3v2 tag (2, 3, 4), 0 when it has none
};

// The part of the source an output holds: from start, length seconds (negative: to the end).
// A part of a split also names its place: track number of count, and the labels of its own
// that replace the source's (empty ones keep the source's).
struct TagSpan {
    double start = 0;
    double length = -1;
    PartLabels part;
    double gainDb = 0; // a level change laid on the audio, which its gain tags follow
};

// Tags of an open input: the container's text tags, then those of its audio stream that the
// container lacks (Ogg keeps its comments there), every attached picture and the chapters.
// path: the input's file, for the version of its ID3v2 tag.
MediaTags readMediaTags(const AVFormatContext* input, int audioStream, const std::string& path);

// The output's tags for the part span of the source: the text tags minus those that describe
// the source file itself (its length, gapless data, container brands, the program that wrote
// it), every picture, and the chapters inside the span moved to its time. A numbered part
// gets "track" n/N (the source's own track count tags go) and its title, performer, album.
MediaTags tagsForOutput(const MediaTags& source, const TagSpan& span);
// The same for spans of the source laid end to end (in order, apart; no part labels): each
// chapter moved to where its kept audio lands, those wholly inside the removed stretches dropped.
MediaTags tagsForOutput(const MediaTags& source, const std::vector<TagSpan>& kept);

// The value of key (case ignored), or nullptr.
const std::string* findTag(const TagList& tags, const std::string& key);
// Sets key (case ignored) to value, replacing an earlier value.
void setTag(TagList& tags, const std::string& key, const std::string& value);

// The ID3v2 / FLAC picture type of FFmpeg's name for it ("Cover (front)"); 3 when unknown.
int pictureTypeOf(const std::string& name);
// FFmpeg's name of a picture type.
const char* pictureTypeName(int type);
// "image/png" and the like, "" for a codec that is no picture format.
const char* pictureMime(AVCodecID codec);
