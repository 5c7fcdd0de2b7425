// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ffmpeg/OpenInput.h"

extern "C" {
#include <libavutil/error.h>
}

namespace ff {

int allowFilesOnly(AVDictionary** options) {
    // Without the whitelist a playlist or reference file could make FFmpeg open URLs;
    // FFmpeg hands this option down to every nested open.
    return av_dict_set(options, "protocol_whitelist", "file", 0);
}

std::string fileUrl(const std::string& path) {
    return "file:" + path;
}

OpenedInput openInput(const std::string& path) {
    OpenedInput result;
    AVDictionary* options = nullptr;
    result.error = allowFilesOnly(&options);
    AVFormatContext* raw = nullptr;
    if (result.error >= 0)
        result.error = avformat_open_input(&raw, fileUrl(path).c_str(), nullptr, &options);
    DictionaryPtr unused(options); // options FFmpeg did not consume
    if (result.error < 0)
        return result; // avformat_open_input frees the context on failure
    result.format.reset(raw);
    return result;
}

IoContextPtr openReadFile(const std::string& path) {
    AVDictionary* options = nullptr;
    AVIOContext* raw = nullptr;
    int ret = allowFilesOnly(&options);
    if (ret >= 0)
        ret = avio_open2(&raw, fileUrl(path).c_str(), AVIO_FLAG_READ, nullptr, &options);
    DictionaryPtr unused(options);
    return IoContextPtr(ret < 0 ? nullptr : raw);
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "unknown error " + std::to_string(code);
    return text;
}

} // namespace ff
