// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3Frame.h"

#include <algorithm>
#include <cstring>

namespace {

// In kbit/s, by version row and the header's four-bit index. The zeros at both ends are
// placeholders: readMp3Header rejects indexes 0 and 15 before looking here.
constexpr int kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, // MPEG-1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},     // MPEG-2 and 2.5
};
// The MPEG-1 rates; readMp3Header halves them for MPEG-2 and quarters them for 2.5.
constexpr int kSampleRates[3] = {44100, 48000, 32000};
// Sync word, version, layer and sample rate: what stays the same along one stream.
constexpr uint32_t kStreamBits = 0xFFFE0C00u;

// A decoded sample depends on the 16 subband slots of 32 samples up to its own (the synthesis
// filter), and each slot on its granule and the granule before it (the transform's overlap).
constexpr int64_t kSlot = 32;
constexpr int64_t kSynthesisSlots = 15;
constexpr int64_t kGranule = 576;
constexpr int64_t kSlotsPerGranule = kGranule / kSlot;

// Rounds down for positive b, where plain division rounds toward zero: floorDiv(-15, 18) is -1,
// not 0. Positions before the first sample need this.
int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// Bit rate, padding and CRC may differ from frame to frame. The channel mode counts only as mono
// or not, so a change between stereo and joint stereo still matches.
bool Mp3Header::sameStreamAs(const Mp3Header& first) const {
    return (word & kStreamBits) == (first.word & kStreamBits) && mono == first.mono;
}

std::optional<Mp3Header> readMp3Header(const uint8_t* d) {
    const uint32_t h = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
    const int version = (h >> 19) & 3; // 0: 2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = (h >> 17) & 3;   // 1: Layer III
    const int rateIndex = (h >> 12) & 15;
    const int freqIndex = (h >> 10) & 3;
    // These checks also guard the code below: frequency index 3 would read past kSampleRates, and
    // bit rate index 0 gives no rate to compute a size from.
    if ((h & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 ||
        freqIndex == 3)
        return std::nullopt;
    Mp3Header out;
    out.word = h;
    out.mpeg1 = version == 3;
    // The header bit is inverted: 0 means a CRC follows.
    out.crc = !((h >> 16) & 1);
    out.mono = ((h >> 6) & 3) == 3;
    out.padded = (h >> 9) & 1;
    out.sampleRate = kSampleRates[freqIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    out.bitRate = kBitRates[out.mpeg1 ? 0 : 1][rateIndex] * 1000;
    // The division must truncate: 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with padding.
    out.bytes = (out.mpeg1 ? 144 : 72) * out.bitRate / out.sampleRate + (out.padded ? 1 : 0);
    return out;
}

std::optional<Mp3Header> withBitRateIndex(const Mp3Header& like, int index) {
    if (index < 1 || index > 14)
        return std::nullopt;
    // Clears the CRC, bit rate and padding bits, then sets bit 16, which means no CRC.
    const uint32_t word = (like.word & ~0x0001F200u) | 0x00010000u | uint32_t(index) << 12;
    const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    return readMp3Header(bytes);
}

std::optional<Mp3Frame> readMp3Frame(const uint8_t* data, int size) {
    if (!data || size < 4)
        return std::nullopt;
    const std::optional<Mp3Header> header = readMp3Header(data);
    if (!header || header->bytes != size)
        return std::nullopt;
    if (size < header->mainDataOffset())
        return std::nullopt;
    Mp3Frame frame;
    frame.samples = header->samples();
    frame.sampleRate = header->sampleRate;
    const uint8_t* side = data + 4 + (header->crc ? 2 : 0);
    // Nine bits in MPEG-1 (up to 511), eight otherwise (up to 255), matching mp3ReservoirBytes.
    frame.mainDataBegin = header->mpeg1 ? (side[0] << 1 | side[1] >> 7) : side[0];
    return frame;
}

std::optional<XingTagPlace> xingTagPlace(const uint8_t* frame, const Mp3Header& header) {
    XingTagPlace place;
    place.name = 4 + header.sideInfoBytes();
    if (place.name + 8 > header.bytes ||
        (std::memcmp(frame + place.name, "Xing", 4) != 0 && std::memcmp(frame + place.name, "Info", 4) != 0))
        return std::nullopt;
    const uint8_t* f = frame + place.name + 4;
    place.flags = uint32_t(f[0]) << 24 | uint32_t(f[1]) << 16 | uint32_t(f[2]) << 8 | f[3];
    // Each announced field shifts the extension: with all four flags and the name at 36, it starts
    // at 36 + 8 + 112 = 156.
    const int at = place.name + 8 + (place.flags & 1 ? 4 : 0) + (place.flags & 2 ? 4 : 0) +
                   (place.flags & 4 ? 100 : 0) + (place.flags & 8 ? 4 : 0);
    if (at + 4 <= header.bytes)
        for (const char* encoder : {"LAME", "Lavf", "Lavc"})
            if (std::memcmp(frame + at, encoder, 4) == 0)
                place.lame = at;
    return place;
}

// The frame holding the granule before the oldest slot the synthesis filter reads, with one
// granule more to spare.
int64_t mp3FirstFrameNeeded(int64_t raw, int samplesPerFrame) {
    // For raw 11520 and 1152-sample frames, the oldest slot is 345, in granule 19; two granules
    // back is 17, which lies in frame 8. Near the start the result goes negative and is clamped to
    // 0.
    const int64_t oldestSlot = raw / kSlot - kSynthesisSlots;
    const int64_t granule = floorDiv(oldestSlot, kSlotsPerGranule) - 2;
    return std::max<int64_t>(0, floorDiv(granule * kGranule, samplesPerFrame));
}
