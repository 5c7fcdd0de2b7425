// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ogg/OpusHead.h"

#include <cstring>

namespace {

// Reads and writes the pre-skip directly in the stream's extra data, once its length and signature
// are checked for reading.
bool startsWithOpusHead(const AVCodecParameters* par, int minimumSize) {
    return par->extradata && par->extradata_size >= minimumSize && std::memcmp(par->extradata, "OpusHead", 8) == 0;
}

} // namespace

bool hasOpusHead(const AVCodecParameters* par) { return startsWithOpusHead(par, 19); }

int64_t opusPreSkip(const AVCodecParameters* par) {
    if (!startsWithOpusHead(par, 12))
        return 0;
    // Bytes 0x38 0x01 give 56 + 256 = 312.
    return par->extradata[10] | (par->extradata[11] << 8);
}

void setOpusPreSkip(AVCodecParameters* par, int64_t preSkip) {
    // Nothing is checked here: call hasOpusHead() first.
    par->extradata[10] = uint8_t(preSkip & 0xFF);
    par->extradata[11] = uint8_t(preSkip >> 8);
}
