// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3FrameList.h"

#include <algorithm>

// Stores one code per frame and a start offset per run; a lookup finds the run by binary search,
// then adds up the sizes before the wanted frame.
bool Mp3FrameList::add(int64_t offset, const Mp3Header& header) {
    const int code = codeOf(header);
    if (bytesOfCode_[size_t(code)] == 0)
        bytesOfCode_[size_t(code)] = int16_t(header.bytes);
    else if (bytesOfCode_[size_t(code)] != header.bytes)
        return false;
    // Counts all frames, not those of the run: after a gap at frame 70 the next run still starts
    // by 128.
    if (codes_.size() % kRunFrames == 0 || offset != nextOffset_)
        runs_.push_back({int64_t(codes_.size()), offset});
    codes_.push_back(uint8_t(code));
    nextOffset_ = offset + header.bytes;
    return true;
}

Mp3IndexedFrame Mp3FrameList::operator[](size_t k) const {
    // First run starting after k, so the one before it holds k: with runs at 0, 64 and 70, frame
    // 69 is reached from 64 by adding five sizes.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), int64_t(k),
                                        [](int64_t frame, const Run& run) { return frame < run.firstFrame; });
    const Run& run = *(after - 1); // the first frame starts a run
    int64_t offset = run.offset;
    for (size_t i = size_t(run.firstFrame); i < k; ++i)
        offset += bytesOfCode_[codes_[i]];
    return {offset, bytesOfCode_[codes_[k]]};
}
