// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The LAME extension of an MP3 file's Info/Xing frame, brought up to date after the global gain
// of its audio frames changed by whole steps (a file copied with its gain changed keeps the frame
// as it was otherwise): its ReplayGain fields move against the change, as a player that applies
// them would otherwise undo it; its peak moves with the change; its MP3 gain field counts the
// steps; and the CRC of the audio frames and the tag's own CRC are computed again.

#include <cstddef>
#include <cstdint>
#include <vector>

// The CRC-16 the LAME extension keeps of the audio frames and of itself (CRC-16/ARC), going on
// from crc.
uint16_t lameTagCrc(uint16_t crc, const uint8_t* data, size_t size);

// frame: the bytes of the frame before the audio. False, and frame left as it is, when it is no
// Info/Xing frame with a LAME extension.
bool moveLameTagGain(std::vector<uint8_t>& frame, int steps, uint16_t musicCrc);
