// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MPEG audio Layer III frames as the copied cut and the frame scan read them: the header and the
// start of the side information.

#include <cstdint>
#include <optional>

struct Mp3Header {
    uint32_t word = 0; // the four header bytes, big-endian
    bool mpeg1 = false;
    bool crc = false;
    bool mono = false;
    bool padded = false;
    int sampleRate = 0;
    int bitRate = 0; // bit/s
    int bytes = 0;   // of the whole frame
    int samples() const { return mpeg1 ? 1152 : 576; }
    int sideInfoBytes() const { return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17); }
    int mainDataOffset() const { return 4 + (crc ? 2 : 0) + sideInfoBytes(); }
    // Whether a frame with this header continues a stream of `first`'s kind (a decoder would
    // take it as the same stream: same version, sample rate and channel count).
    bool sameStreamAs(const Mp3Header& first) const;
};

// The Layer III header in the 4 bytes at data, or nothing.
std::optional<Mp3Header> readMp3Header(const uint8_t* data);

// The header of `like` with another bit rate index (1..14), without padding and CRC: the
// frame size it gives is the smallest one of that index.
std::optional<Mp3Header> withBitRateIndex(const Mp3Header& like, int index);

// Where a Xing/Info header frame keeps its fields, as offsets in the frame: the name "Xing" or
// "Info", then its flags, then the fields the flags announce, then the LAME extension when the
// encoder's name (LAME, Lavf or Lavc) opens it (-1 when none does). Each reader checks that the
// fields it reads lie inside the frame.
struct XingTagPlace {
    int name = 0;
    uint32_t flags = 0;
    int lame = -1;
};

// The places in the frame of `header` at frame; nothing when it is no Xing/Info frame.
std::optional<XingTagPlace> xingTagPlace(const uint8_t* frame, const Mp3Header& header);

struct Mp3Frame {
    int samples = 0;       // per channel: 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
    int sampleRate = 0;
    int mainDataBegin = 0; // bytes before this frame's side information where its audio data starts
};

// The frame that fills the whole packet, or nothing when the packet is no single frame.
std::optional<Mp3Frame> readMp3Frame(const uint8_t* data, int size);

// The first frame whose granules must decode as in a decode from the start for raw sample `raw`
// (counted from the first decoded sample, no skip applied) to decode so too.
int64_t mp3FirstFrameNeeded(int64_t raw, int samplesPerFrame);

// The most bytes a frame's main data reaches back into the frames before it (the bit reservoir).
inline int mp3ReservoirBytes(const Mp3Header& header) { return header.mpeg1 ? 511 : 255; }
