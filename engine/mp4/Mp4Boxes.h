// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The box structure of an MP4 (ISO base media) file, read straight from the file: FFmpeg's
// demuxer keeps what it parsed to itself, and its muxer writes some boxes in a way a gapless cut
// must mend afterwards (Mp4GaplessEdit).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

struct Mp4Box {
    uint32_t type = 0;
    int64_t start = 0;  // of its header
    int64_t body = 0;   // of its contents, after the header
    int64_t end = 0;    // one past its last byte
    bool largeSize = false; // the size is the 64-bit field after the type
};

// The four-character code as a number, as it stands in the file.
constexpr uint32_t boxType(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

class Mp4Boxes {
public:
    // Reads from file, which must stay open while this is used.
    explicit Mp4Boxes(std::istream& file);

    // The boxes of the file's top level; a box that overruns the file ends the list.
    std::vector<Mp4Box> topLevel();
    // The boxes inside parent ('meta' holds a version and flags before its boxes).
    std::vector<Mp4Box> children(const Mp4Box& parent);
    // The first box of type inside parent (the top level when parent is null).
    std::optional<Mp4Box> child(const Mp4Box* parent, uint32_t type);

    // Big-endian numbers at a place in the file; nullopt when the file ends before them.
    std::optional<uint64_t> number(int64_t at, int bytes);
    int64_t size() const { return size_; }

private:
    std::vector<Mp4Box> boxesIn(int64_t from, int64_t to);

    std::istream& file_;
    int64_t size_ = 0;
};
