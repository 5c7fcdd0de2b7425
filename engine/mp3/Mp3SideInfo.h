// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the seams of a splice read of a Layer III frame's side information: where its main data
// starts in the bit reservoir, how many bits its granules take, and whether its windows at either
// end are long (a frame encoded anew beside it then meets the window shape the encoder assumed).
// And the two fields a splice rewrites: main_data_begin and the frame's CRC.

#include <cstdint>
#include <optional>
#include "engine/mp3/Mp3Frame.h"

struct Mp3SideInfo {
    int mainDataBegin = 0;
    int dataBits = 0;       // part2_3_length of every granule and channel
    bool startsLong = true; // the first granule's window shows a long side to the frame before
    bool endsLong = true;   // the last granule's window shows a long side to the frame after
    int dataBytes() const { return (dataBits + 7) / 8; }
};

// The side information of the whole frame at frame (size bytes), or nothing when it is no frame.
std::optional<Mp3SideInfo> readMp3SideInfo(const uint8_t* frame, int size);

// Sets main_data_begin of the frame (header at frame[0]).
void setMp3MainDataBegin(uint8_t* frame, const Mp3Header& header, int bytes);

// Recomputes the frame's CRC-16 (header bytes 2-3 and the side information) when it has one.
void updateMp3Crc(uint8_t* frame, const Mp3Header& header);
