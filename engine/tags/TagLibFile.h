// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file opened with TagLib as the kind FFmpeg says it is (by the demuxer's or the muxer's name
// and the audio codec), not guessed from its name: a run's temporary keeps only an extension,
// and an Ogg file's codec decides which of TagLib's Ogg files reads it.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace TagLib {
class File;
namespace Ogg {
class XiphComment;
}
} // namespace TagLib

enum class TagLibKind { None, Mpeg, Mp4, Flac, OggVorbis, OggOpus, OggFlac, OggSpeex };

// formatName: a demuxer's ("mp3", "mov,mp4,m4a,3gp,3g2,mj2", "ogg", "flac") or a muxer's
// ("mp3", "ipod", "mp4", "ogg", "oga", "opus", "spx", "flac") name.
TagLibKind tagLibKindOf(const std::string& formatName, AVCodecID codec);
bool isXiphKind(TagLibKind kind);

// The file, or nullptr when TagLib cannot read it as that kind.
std::unique_ptr<TagLib::File> openTagLibFile(const std::string& path, TagLibKind kind, bool readOnly);
// The Vorbis comment of a FLAC or Ogg file (a FLAC file without one gets one); nullptr for
// any other.
TagLib::Ogg::XiphComment* xiphCommentOf(TagLib::File& file, TagLibKind kind);
