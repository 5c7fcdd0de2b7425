// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ID3v2.3 or ID3v2.4 tag built from a file's tags: text frames, comments (COMM), lyrics
// (USLT), pictures (APIC) and chapters (CHAP with their CTOC). FFmpeg's own ID3v2 writer
// cannot write comments or lyrics frames (it makes them TXXX, which players do not show as
// comments), so an MP3 output gets this tag in front of its audio instead.

#include <cstdint>
#include <vector>
#include "engine/tags/MediaTags.h"

// version: 3 or 4. Text goes as UTF-8 in 2.4, as Latin-1 or UTF-16 in 2.3.
std::vector<uint8_t> id3v2Tag(const MediaTags& tags, int version);
