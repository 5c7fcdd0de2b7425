#pragma once
// What a copied MPEG audio Layer III frame needs from its neighbours: the header and side
// information of one frame, read from a packet as the demuxer delivers it.

#include <cstdint>
#include <optional>

struct Mp3Frame {
    int samples = 0;       // per channel: 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
    int sampleRate = 0;
    int bitRate = 0;       // bit/s
    int mainDataBegin = 0; // bytes before this frame's side information where its audio data starts
    int mainDataRoom = 0;  // bytes after the side information, the frame's part of the bit reservoir
};

// The frame at the start of data, or nothing when it is not a whole Layer III frame.
std::optional<Mp3Frame> readMp3Frame(const uint8_t* data, int size);

// Size in bytes of the Layer III frame whose header is at data (at least 4 bytes), or 0.
int mp3FrameBytes(const uint8_t* data);
