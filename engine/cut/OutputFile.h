// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one file a run writes: its muxer, made from the file's name; its header, written once the
// pipeline has set up its audio streams, with the first input's tags; and its trailer.

#include <string>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/StepError.h"
#include "engine/tags/OutputTags.h"

class AudioEncoder;

class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}

    // A new muxer for the path; a previous one is dropped unfinished.
    StepError create();
    // The tags prepared after the audio streams, so that those keep the numbers the copier and
    // the encoder gave them; then the file opened and its header written. A header that cannot
    // be written leaves no file behind. sourcePath: the file the tags were read from.
    StepError writeHeader(const MediaTags& tags, int id3v2Version, const std::string& sourcePath);
    // Flushes the encoder (if any) into the file, writes the trailer and closes it, then adds the
    // tags the muxer could not write (copyTagsWithTagLib); a file whose header was never written
    // is only dropped.
    StepError finish(AudioEncoder* encoder = nullptr);

    AVFormatContext* format() const { return format_.get(); }
    const std::string& path() const { return path_; }
    bool hasHeader() const { return headerWritten_; }

private:
    const std::string path_;
    ff::OutputFormatPtr format_;
    bool headerWritten_ = false;
    OutputTags tags_;
    std::string sourcePath_;
};
