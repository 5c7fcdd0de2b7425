// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way Splicer opens a media file for reading. Only the "file" protocol is allowed,
// for the file itself and for anything it refers to (playlists, concat lists, references),
// so no input can reach the network or any other protocol.

#include <string>
#include "engine/ffmpeg/FFmpegPtr.h"

namespace ff {

struct OpenedInput {
    InputFormatPtr format; // null when the open failed
    int error = 0;         // 0, or the negative FFmpeg error code of the failed open
};

// Adds the option that lets an open use the "file" protocol only; FFmpeg's result code.
int allowFilesOnly(AVDictionary** options);

// The URL FFmpeg must be given for a local path: without the "file:" scheme a name such as
// "Intro:Live.mp3" would be read as protocol "Intro".
std::string fileUrl(const std::string& path);

// Opens the local file at path with avformat_open_input (no stream info read yet).
OpenedInput openInput(const std::string& path);

// Opens the local file at path for reading bytes (the same "file"-only rules); null on failure.
IoContextPtr openReadFile(const std::string& path);

// Readable text of an FFmpeg error code (av_strerror).
std::string errorText(int code);

} // namespace ff
