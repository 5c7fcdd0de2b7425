// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Per-stream working data of the open input, and which streams never reach a decoder.

#include "engine/ffmpeg/FFmpegPtr.h"

struct StreamSlot {
    ff::CodecContextPtr decoder; // opened (audio) or filled (other types) decoder, or none
    int outIndex = -1;           // output stream in copy mode; -1 when the stream is not copied
};

// Cover pictures, DVD navigation packets, subtitles and data carry no audio to convert.
inline bool isSkippedStream(const AVCodecParameters* par) {
    switch (par->codec_id) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_PNG:
    case AV_CODEC_ID_DVD_NAV:
        return true;
    default:
        return par->codec_type == AVMEDIA_TYPE_SUBTITLE || par->codec_type == AVMEDIA_TYPE_DATA;
    }
}
