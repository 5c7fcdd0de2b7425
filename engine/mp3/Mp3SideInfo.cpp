// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SideInfo.h"

namespace {

// Reads the side information behind a Layer III header, and its CRC when there is one, and
// rewrites the two fields that can change in place. readMp3SideInfo walks the granules and
// channels with a BitReader, which does not know where its data ends, so readMp3Frame has to
// accept the frame first. The main_data_begin field lies in the bytes the CRC covers, so
// updateMp3Crc must run after setMp3MainDataBegin.
class BitReader {
public:
    explicit BitReader(const uint8_t* data) : data_(data) {}
    uint32_t get(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i, ++pos_)
            value = value << 1 | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1);
        return value;
    }
    void skip(int n) { pos_ += n; }

private:
    const uint8_t* data_;
    int64_t pos_ = 0;
};

// Block types: 0 long, 1 start (long, then short), 2 short, 3 stop (short, then long).
bool showsLongAtStart(int blockType) { return blockType == 0 || blockType == 1; }
bool showsLongAtEnd(int blockType) { return blockType == 0 || blockType == 3; }

} // namespace

std::optional<Mp3SideInfo> readMp3SideInfo(const uint8_t* frame, int size) {
    const std::optional<Mp3Frame> parsed = readMp3Frame(frame, size);
    if (!parsed)
        return std::nullopt;
    const Mp3Header header = *readMp3Header(frame);
    const int channels = header.mono ? 1 : 2;
    const int granules = header.mpeg1 ? 2 : 1;
    BitReader bits(frame + 4 + (header.crc ? 2 : 0));
    Mp3SideInfo info;
    info.mainDataBegin = int(bits.get(header.mpeg1 ? 9 : 8));
    if (header.mpeg1)
        bits.skip((header.mono ? 5 : 3) + 4 * channels); // private bits, scale factor selection
    else
        bits.skip(header.mono ? 1 : 2);
    for (int granule = 0; granule < granules; ++granule)
        for (int channel = 0; channel < channels; ++channel) {
            info.dataBits += int(bits.get(12));
            bits.skip(9 + 8 + (header.mpeg1 ? 4 : 9)); // big values, global gain, scale factor compression
            int blockType = 0;
            if (bits.get(1)) {
                blockType = int(bits.get(2));
                bits.skip(1 + 10 + 9); // mixed block flag, table selection, subblock gains
            } else {
                // Both branches take 22 bits after the flag (2 + 1 + 10 + 9 or 15 + 4 + 3), so the
                // next field starts at the same place. blockType stays 0 here, a long block.
                bits.skip(15 + 4 + 3);
            }
            bits.skip(header.mpeg1 ? 3 : 2);
            // One channel with a short side is enough to clear the flag. Outside MPEG-1 the single
            // granule is both first and last, and meets both tests.
            if (granule == 0 && !showsLongAtStart(blockType))
                info.startsLong = false;
            if (granule == granules - 1 && !showsLongAtEnd(blockType))
                info.endsLong = false;
        }
    return info;
}

void setMp3MainDataBegin(uint8_t* frame, const Mp3Header& header, int bytes) {
    uint8_t* side = frame + 4 + (header.crc ? 2 : 0);
    if (header.mpeg1) {
        side[0] = uint8_t(bytes >> 1);
        // The ninth and lowest bit sits on top of the second byte, whose other seven bits are
        // kept: 301 is written as 150 and a set top bit.
        side[1] = uint8_t((side[1] & 0x7F) | (bytes & 1) << 7);
    } else {
        side[0] = uint8_t(bytes);
    }
}

// CRC-16 of MPEG audio: polynomial 0x8005, starting at 0xFFFF.
void updateMp3Crc(uint8_t* frame, const Mp3Header& header) {
    if (!header.crc)
        return;
    uint16_t crc = 0xFFFF;
    const auto feed = [&](uint8_t byte) {
        for (int i = 7; i >= 0; --i) {
            const bool top = ((crc >> 15) & 1) != ((byte >> i) & 1);
            crc = uint16_t(crc << 1);
            if (top)
                crc ^= 0x8005;
        }
    };
    feed(frame[2]);
    feed(frame[3]);
    for (int i = 0; i < header.sideInfoBytes(); ++i)
        feed(frame[6 + i]);
    frame[4] = uint8_t(crc >> 8);
    frame[5] = uint8_t(crc);
}
