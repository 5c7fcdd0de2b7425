// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts a file's tags into an output in its container's own way, at the one place every path
// (copy, exact MP3 copy, re-encode, join) passes: MP3 gets an ID3v2 tag of its own in front
// of the audio; FLAC and MP4 get the container's metadata and one attached-picture stream per
// picture; Ogg gets Vorbis comments with the pictures as METADATA_BLOCK_PICTURE comments (its
// muxer takes no picture streams); any other container gets the text tags its muxer knows. What
// a muxer drops (FLAC and Ogg Vorbis chapters, M4A free-form items) goes into the finished file
// through TagLib (TagLibCopy).

#include <utility>
#include <vector>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/tags/MediaTags.h"
#include "engine/ffmpeg/StepError.h"

class OutputTags {
public:
    // After the audio streams exist and before the file is opened. id3v2Version: 3 or 4 asks
    // for that version; anything else keeps the source's (FFmpeg can write 2.3 and 2.4 only,
    // so a 2.2 source gets 2.3), and a source without ID3v2 gets 2.4.
    StepError prepare(AVFormatContext* output, const MediaTags& tags, int id3v2Version);

    // Once the output file is open, before its header.
    StepError writeLeadingTag(AVFormatContext* output) const;
    // Options for avformat_write_header; the dictionary stays owned here.
    AVDictionary** headerOptions() { return &headerOptions_; }
    // Right after the header, before any audio: the pictures of the picture streams.
    StepError writePictures(AVFormatContext* output) const;
    // The tags prepared last.
    const MediaTags& tags() const { return tags_; }

    ~OutputTags() { av_dict_free(&headerOptions_); }
    OutputTags() = default;
    OutputTags(const OutputTags&) = delete;
    OutputTags& operator=(const OutputTags&) = delete;

private:
    StepError addPictureStreams(AVFormatContext* output, const MediaTags& tags);

    std::vector<uint8_t> leadingTag_;
    std::vector<std::pair<int, const TagPicture*>> pictureStreams_; // output stream, its picture
    MediaTags tags_;
    AVDictionary* headerOptions_ = nullptr;
};

// Number of audio streams of a format context (a cover stream is not audio).
int audioStreamCount(const AVFormatContext* format);
