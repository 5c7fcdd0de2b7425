// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each frame of an MP3 stream lies, in little room: a file of hundreds of hours (tens of
// millions of frames) must be indexed whole, or its cuts could not be exact. Within one stream
// (one version, sample rate and channel mode) a frame's size follows from its header's bit rate
// index and padding bit, so each frame keeps that code in one byte; and the frames follow each
// other, so only where a run of adjacent frames starts is kept: at every 64th frame, and after
// every stretch of damage stepped over. About 1.25 bytes a frame, where an offset and a size
// took 16.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mp3/Mp3Frame.h"

struct Mp3IndexedFrame {
    int64_t offset = 0; // first byte in the file
    int32_t bytes = 0;
};

class Mp3FrameList {
public:
    // Appends the frame at `offset` (after the last one); false, and nothing kept, when its size
    // disagrees with an earlier frame of the same code (a header of another stream).
    bool add(int64_t offset, const Mp3Header& header);
    // Room for `frames`, with runs to spare for a stretch of damage every 512 frames.
    void reserve(size_t frames) {
        codes_.reserve(frames);
        runs_.reserve(frames / kRunFrames + frames / 512 + 1);
    }
    // Gives back the room made for frames the file did not hold.
    void shrinkToFit() {
        codes_.shrink_to_fit();
        runs_.shrink_to_fit();
    }

    size_t size() const { return codes_.size(); }
    bool empty() const { return codes_.empty(); }
    // Frame k (< size()): found from the start of its run, at most 63 sizes away.
    Mp3IndexedFrame operator[](size_t k) const;

    // The bytes the list holds, for the measure of long files.
    size_t memoryBytes() const { return sizeof(*this) + codes_.capacity() + runs_.capacity() * sizeof(Run); }

private:
    static constexpr size_t kRunFrames = 64;
    struct Run {
        int64_t firstFrame;
        int64_t offset;
    };
    static int codeOf(const Mp3Header& header) { return int((header.word >> 12) & 15) | (header.padded ? 16 : 0); }

    std::vector<uint8_t> codes_;
    std::vector<Run> runs_;
    std::array<int16_t, 32> bytesOfCode_{}; // 0 for a code not seen yet
    int64_t nextOffset_ = -1;               // where a frame right after the last would start
};
