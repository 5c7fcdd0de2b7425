// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp4/Mp4Boxes.h"

#include <istream>

// Walks the box tree of an MP4 by reading headers on demand. All reads go through number(), which
// checks them against the size measured here, and boxesIn() steps from header to header over any
// byte range; the top level and a parent's contents are both such ranges. Nothing is cached, so
// each lookup reads the file again and moves the stream's position.
Mp4Boxes::Mp4Boxes(std::istream& file) : file_(file) {
    file_.seekg(0, std::ios::end);
    size_ = file_ ? int64_t(file_.tellg()) : 0;
    file_.clear();
}

std::optional<uint64_t> Mp4Boxes::number(int64_t at, int bytes) {
    if (at < 0 || bytes < 1 || bytes > 8 || at + bytes > size_)
        return std::nullopt;
    unsigned char raw[8];
    // An earlier failed read leaves the stream refusing further seeks and reads until its state is
    // cleared.
    file_.clear();
    file_.seekg(at);
    if (!file_.read(reinterpret_cast<char*>(raw), bytes))
        return std::nullopt;
    uint64_t value = 0;
    // The first byte is the most significant: 00 00 01 02 gives 258.
    for (int k = 0; k < bytes; ++k)
        value = value << 8 | raw[k];
    return value;
}

std::vector<Mp4Box> Mp4Boxes::boxesIn(int64_t from, int64_t to) {
    std::vector<Mp4Box> boxes;
    // A header takes at least 8 bytes, so a shorter tail is ignored.
    for (int64_t at = from; at + 8 <= to;) {
        const std::optional<uint64_t> size32 = number(at, 4), type = number(at + 4, 4);
        if (!size32 || !type)
            break;
        Mp4Box box{uint32_t(*type), at, at + 8, 0, false};
        uint64_t size = *size32;
        if (size == 1) { // the 64-bit size follows the type
            const std::optional<uint64_t> size64 = number(at + 8, 8);
            if (!size64)
                break;
            size = *size64;
            box.body = at + 16;
            box.largeSize = true;
        } else if (size == 0) { // runs to the end of its parent
            size = uint64_t(to - at);
        }
        // A size smaller than the header would not move past it, and size 0 is already replaced
        // above. Both comparisons are unsigned and come before the cast, so a huge 64-bit size
        // cannot turn negative.
        if (size < uint64_t(box.body - at) || size > uint64_t(to - at))
            break;
        box.end = at + int64_t(size);
        boxes.push_back(box);
        at = box.end;
    }
    return boxes;
}

std::vector<Mp4Box> Mp4Boxes::topLevel() { return boxesIn(0, size_); }

std::vector<Mp4Box> Mp4Boxes::children(const Mp4Box& parent) {
    int64_t from = parent.body;
    // ISO's 'meta' is a full box (version and flags first); QuickTime's is not, and there the
    // first four bytes are already a box's size, never 0.
    if (parent.type == boxType("meta") && number(from, 4) == 0)
        from += 4;
    return boxesIn(from, parent.end);
}

std::optional<Mp4Box> Mp4Boxes::child(const Mp4Box* parent, uint32_t type) {
    for (const Mp4Box& box : parent ? children(*parent) : topLevel())
        if (box.type == type)
            return box;
    return std::nullopt;
}
