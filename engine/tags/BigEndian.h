// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 32-bit big-endian numbers of the tag formats written by hand (ID3v2 frames, FLAC
// picture blocks).

#include <cstdint>
#include <vector>

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}
