// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/probe/FormatExtension.h"

#include <cstring>
#include <map>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/ffmpeg/InputState.h"

namespace {

// Demuxers whose extension list does not start with the usual one, or that hold several.
const std::map<std::string, std::string>& knownExtensions() {
    static const std::map<std::string, std::string> known = {
        {"mov,mp4,m4a,3gp,3g2,mj2", "m4a"}, {"matroska,webm", "mka"}, {"asf", "wma"},
        {"ogg", "ogg"}, {"mp3", "mp3"}, {"wav", "wav"}, {"aiff", "aiff"}, {"flac", "flac"},
    };
    return known;
}

std::string firstListed(const char* list) {
    if (!list || !*list)
        return {};
    const char* comma = std::strchr(list, ',');
    return comma ? std::string(list, comma) : std::string(list);
}

// What the first audio stream's codec changes: MP2 in an MPEG audio stream, Opus in Ogg.
std::string byCodec(const AVFormatContext* format, std::string extension) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* codec = format->streams[i]->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (extension == "mp3" && (codec->codec_id == AV_CODEC_ID_MP2 || codec->codec_id == AV_CODEC_ID_MP1))
            return "mp2";
        if (extension == "ogg" && codec->codec_id == AV_CODEC_ID_OPUS)
            return "opus";
        break;
    }
    return extension;
}

bool canWrite(const std::string& extension) {
    return !extension.empty() && av_guess_format(nullptr, ("x." + extension).c_str(), nullptr) != nullptr;
}

} // namespace

std::string extensionOfFormat(const std::string& path) {
    // The codec of an MPEG audio or Ogg stream is known only once its first packets are read.
    InputState input;
    if (openInputFile(input, path))
        return {};
    AVFormatContext* format = input.inputFormat.get();
    const AVInputFormat* demuxer = format->iformat;
    auto known = knownExtensions().find(demuxer->name);
    std::string extension = known != knownExtensions().end() ? known->second : firstListed(demuxer->extensions);
    if (!canWrite(extension))
        extension = firstListed(demuxer->name);
    extension = byCodec(format, extension);
    // Matroska holds any audio codec: a container FFmpeg reads but cannot write still gets a cut.
    return canWrite(extension) ? extension : "mka";
}
