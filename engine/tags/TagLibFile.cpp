// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/TagLibFile.h"

#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace {

// Maps a format name and codec to one TagLibKind, then uses that kind to choose the TagLib class
// that opens the file and the accessor that finds its Vorbis comment. The kind is the only link
// between these steps: xiphCommentOf casts without checking, so it must get the same kind the file
// was opened with.
bool isOggName(const std::string& name) {
    return name == "ogg" || name == "oga" || name == "opus" || name == "spx";
}

// The search for "mp4," catches the demuxer's comma-separated list, where mp4 stands among other
// names.
bool isMp4Name(const std::string& name) { return name == "ipod" || name == "mp4" || name.find("mp4,") != std::string::npos; }

TagLibKind oggKindOf(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_VORBIS: return TagLibKind::OggVorbis;
    case AV_CODEC_ID_OPUS: return TagLibKind::OggOpus;
    case AV_CODEC_ID_FLAC: return TagLibKind::OggFlac;
    case AV_CODEC_ID_SPEEX: return TagLibKind::OggSpeex;
    default: return TagLibKind::None;
    }
}

// The false argument skips reading the audio properties, which tag work does not need. A file that
// cannot be written is refused here when the caller means to write, rather than later at the save.
template <class Opened>
std::unique_ptr<TagLib::File> opened(const std::string& path, bool readOnly) {
    auto file = std::make_unique<Opened>(path.c_str(), false);
    if (!file->isValid() || (!readOnly && file->readOnly()))
        return nullptr;
    return file;
}

} // namespace

TagLibKind tagLibKindOf(const std::string& formatName, AVCodecID codec) {
    if (formatName == "mp3")
        return codec == AV_CODEC_ID_MP3 ? TagLibKind::Mpeg : TagLibKind::None;
    if (formatName == "flac")
        return codec == AV_CODEC_ID_FLAC ? TagLibKind::Flac : TagLibKind::None;
    if (isOggName(formatName))
        return oggKindOf(codec);
    // An MP4 whose codec is neither AAC nor ALAC falls through to None.
    if (isMp4Name(formatName) && (codec == AV_CODEC_ID_AAC || codec == AV_CODEC_ID_ALAC))
        return TagLibKind::Mp4;
    return TagLibKind::None;
}

// Works by exclusion: a kind added to the enum counts as Xiph unless it is listed here.
bool isXiphKind(TagLibKind kind) {
    return kind != TagLibKind::None && kind != TagLibKind::Mpeg && kind != TagLibKind::Mp4;
}

std::unique_ptr<TagLib::File> openTagLibFile(const std::string& path, TagLibKind kind, bool readOnly) {
    switch (kind) {
    case TagLibKind::Mpeg: return opened<TagLib::MPEG::File>(path, readOnly);
    case TagLibKind::Mp4: return opened<TagLib::MP4::File>(path, readOnly);
    case TagLibKind::Flac: return opened<TagLib::FLAC::File>(path, readOnly);
    case TagLibKind::OggVorbis: return opened<TagLib::Ogg::Vorbis::File>(path, readOnly);
    case TagLibKind::OggOpus: return opened<TagLib::Ogg::Opus::File>(path, readOnly);
    case TagLibKind::OggFlac: return opened<TagLib::Ogg::FLAC::File>(path, readOnly);
    case TagLibKind::OggSpeex: return opened<TagLib::Ogg::Speex::File>(path, readOnly);
    case TagLibKind::None: break;
    }
    return nullptr;
}

TagLib::Ogg::XiphComment* xiphCommentOf(TagLib::File& file, TagLibKind kind) {
    switch (kind) {
    // true adds an empty comment in memory when there is none; it reaches the disk only if the
    // caller saves. The comment belongs to the file object, so it must not outlive it.
    case TagLibKind::Flac: return static_cast<TagLib::FLAC::File&>(file).xiphComment(true);
    case TagLibKind::OggVorbis: return static_cast<TagLib::Ogg::Vorbis::File&>(file).tag();
    case TagLibKind::OggOpus: return static_cast<TagLib::Ogg::Opus::File&>(file).tag();
    case TagLibKind::OggFlac: return static_cast<TagLib::Ogg::FLAC::File&>(file).tag();
    case TagLibKind::OggSpeex: return static_cast<TagLib::Ogg::Speex::File&>(file).tag();
    case TagLibKind::Mpeg:
    case TagLibKind::Mp4:
    case TagLibKind::None: break;
    }
    return nullptr;
}
