// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ProbeFlags.h"

#include <cstdint>
#include <unordered_map>

#include "engine/ConversionContext.h"

namespace {

struct Flags {
    uint8_t aac = 0, mp2 = 0, pcm = 0, flac = 0;
};

// Keyed by record; an address reused by a later record is overwritten by that record's add.
std::unordered_map<const ListedFile*, Flags>& table() {
    static std::unordered_map<const ListedFile*, Flags> flags;
    return flags;
}

} // namespace

void rememberProbeFlags(const ListedFile* node, const ConversionContext* ctx) {
    table()[node] = {ctx->mp3HoldsAac, ctx->mp3HoldsMp2, ctx->mp3HoldsPcm, ctx->mp3HoldsFlac};
}

void restoreProbeFlags(const ListedFile* node, ConversionContext* ctx) {
    auto found = table().find(node);
    Flags f = found == table().end() ? Flags{} : found->second;
    ctx->mp3HoldsAac = f.aac;
    ctx->mp3HoldsMp2 = f.mp2;
    ctx->mp3HoldsPcm = f.pcm;
    ctx->mp3HoldsFlac = f.flac;
}
