// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Opus identification header ("OpusHead") that an Opus stream's extra data holds: the
// pre-skip in it is how many samples at 48 kHz a player drops at the start.

#include <cstdint>

extern "C" {
#include <libavcodec/codec_par.h>
}

// Whether the extra data holds a whole OpusHead (19 bytes at the least).
bool hasOpusHead(const AVCodecParameters* par);
// The pre-skip the header gives (bytes 10 and 11, little-endian); 0 without a header.
int64_t opusPreSkip(const AVCodecParameters* par);
// Writes the pre-skip (0 to 65535) into a whole header.
void setOpusPreSkip(AVCodecParameters* par, int64_t preSkip);
