#include "Mp3Frame.h"

namespace {

constexpr int kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, // MPEG-1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},     // MPEG-2 and 2.5
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

struct Header {
    bool mpeg1 = false;
    bool crc = false;
    bool mono = false;
    int sampleRate = 0;
    int bitRate = 0;
    int bytes = 0;
};

std::optional<Header> readHeader(const uint8_t* d) {
    const uint32_t h = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
    const int version = (h >> 19) & 3; // 0: 2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = (h >> 17) & 3;   // 1: Layer III
    const int rateIndex = (h >> 12) & 15;
    const int freqIndex = (h >> 10) & 3;
    if ((h & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 ||
        freqIndex == 3)
        return std::nullopt;
    Header out;
    out.mpeg1 = version == 3;
    out.crc = !((h >> 16) & 1);
    out.mono = ((h >> 6) & 3) == 3;
    out.sampleRate = kSampleRates[freqIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    out.bitRate = kBitRates[out.mpeg1 ? 0 : 1][rateIndex] * 1000;
    const int padding = (h >> 9) & 1;
    out.bytes = (out.mpeg1 ? 144 : 72) * out.bitRate / out.sampleRate + padding;
    return out;
}

} // namespace

int mp3FrameBytes(const uint8_t* data) {
    const std::optional<Header> header = readHeader(data);
    return header ? header->bytes : 0;
}

std::optional<Mp3Frame> readMp3Frame(const uint8_t* data, int size) {
    if (!data || size < 4)
        return std::nullopt;
    const std::optional<Header> header = readHeader(data);
    if (!header)
        return std::nullopt;
    const int sideInfo = header->mpeg1 ? (header->mono ? 17 : 32) : (header->mono ? 9 : 17);
    const int start = 4 + (header->crc ? 2 : 0);
    if (size < start + sideInfo)
        return std::nullopt;
    Mp3Frame frame;
    frame.samples = header->mpeg1 ? 1152 : 576;
    frame.sampleRate = header->sampleRate;
    frame.bitRate = header->bitRate;
    const uint8_t* side = data + start;
    frame.mainDataBegin = header->mpeg1 ? (side[0] << 1 | side[1] >> 7) : side[0];
    frame.mainDataRoom = size - start - sideInfo;
    return frame;
}
