// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3GranuleGain.h"

#include <algorithm>

namespace {

// Side information before the first granule block: main_data_begin and the private bits
// (9 + 5 mono, 9 + 3 stereo in MPEG-1; 8 + 1 and 8 + 2 in MPEG-2 and 2.5), then in MPEG-1 the
// four scfsi bits of each channel.
int sideInfoLead(const Mp3Header& header) {
    if (header.mpeg1)
        return header.mono ? 9 + 5 + 4 : 9 + 3 + 8;
    return header.mono ? 8 + 1 : 8 + 2;
}

// One granule block: part2_3_length 12, big_values 9, global_gain 8, scalefac_compress (4 in
// MPEG-1, 9 in MPEG-2 and 2.5), window_switching_flag 1, 22 bits either way it goes,
// then (MPEG-1 only) preflag 1, and scalefac_scale 1, count1table_select 1.
int granuleBlockBits(const Mp3Header& header) { return header.mpeg1 ? 59 : 63; }

constexpr int kGainLead = 12 + 9; // part2_3_length and big_values come before global_gain

// Where the side information starts: after the header and, when the frame has one, its CRC.
int sideInfoStart(const Mp3Header& header) { return 4 + (header.crc ? 2 : 0); }

int readBits8(const uint8_t* bytes, int bit) {
    const int word = bytes[bit / 8] << 8 | bytes[bit / 8 + 1];
    return (word >> (8 - bit % 8)) & 0xFF;
}

void writeBits8(uint8_t* bytes, int bit, int value) {
    const int shift = 8 - bit % 8;
    int word = bytes[bit / 8] << 8 | bytes[bit / 8 + 1];
    word = (word & ~(0xFF << shift)) | (value << shift);
    bytes[bit / 8] = uint8_t(word >> 8);
    bytes[bit / 8 + 1] = uint8_t(word);
}

void rewriteCrc(uint8_t* frame, const Mp3Header& header);

void crcAdd(uint16_t& crc, uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
        const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
        crc = uint16_t(crc << 1);
        if (top)
            crc ^= 0x8005;
    }
}

} // namespace

int globalGainBitOffsets(const Mp3Header& header, int offsets[4]) {
    const int blocks = (header.mpeg1 ? 2 : 1) * (header.mono ? 1 : 2);
    for (int block = 0; block < blocks; ++block)
        offsets[block] = sideInfoLead(header) + block * granuleBlockBits(header) + kGainLead;
    return blocks;
}

int readGlobalGain(const uint8_t* frame, const Mp3Header& header, int block) {
    int offsets[4];
    globalGainBitOffsets(header, offsets);
    return readBits8(frame + sideInfoStart(header), offsets[block]);
}

void changeGranuleGains(uint8_t* frame, const Mp3Header& header, int steps, GranuleGainTally& tally) {
    uint8_t* side = frame + sideInfoStart(header);
    int offsets[4];
    const int blocks = globalGainBitOffsets(header, offsets);
    for (int block = 0; block < blocks; ++block) {
        const int gain = readBits8(side, offsets[block]);
        ++tally.granules;
        if (gain == 0) {
            ++tally.silent;
            continue;
        }
        const int changed = gain + steps;
        if (changed < 0 || changed > 255)
            ++tally.clamped;
        writeBits8(side, offsets[block], changed < 0 ? 0 : changed > 255 ? 255 : changed);
    }
    rewriteCrc(frame, header);
    ++tally.frames;
}

void lowerGranuleGains(uint8_t* frame, const Mp3Header& header, const int stepsDown[2]) {
    uint8_t* side = frame + sideInfoStart(header);
    int offsets[4];
    const int blocks = globalGainBitOffsets(header, offsets);
    const int channels = header.mono ? 1 : 2;
    for (int block = 0; block < blocks; ++block) {
        const int gain = readBits8(side, offsets[block]);
        writeBits8(side, offsets[block], std::max(gain - stepsDown[block / channels], 0));
    }
    rewriteCrc(frame, header);
}

namespace {

void rewriteCrc(uint8_t* frame, const Mp3Header& header) {
    if (!header.crc)
        return;
    const uint16_t crc = mp3FrameCrc(frame, header);
    frame[4] = uint8_t(crc >> 8);
    frame[5] = uint8_t(crc);
}

} // namespace

uint16_t mp3FrameCrc(const uint8_t* frame, const Mp3Header& header) {
    uint16_t crc = 0xFFFF;
    crcAdd(crc, frame[2]);
    crcAdd(crc, frame[3]);
    const uint8_t* side = frame + sideInfoStart(header);
    for (int i = 0; i < header.sideInfoBytes(); ++i)
        crcAdd(crc, side[i]);
    return crc;
}
