// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SpliceSource.h"

#include "engine/mp3/Mp3ExactCut.h"

// Opens an MP3 by scanning its frame index and keeping a read handle, then derives from the frame
// sizes whether the bit rate is constant, its average and where damage was skipped. Later calls
// use the index to read a frame's bytes, side information or reservoir through that one handle. An
// empty index is refused here because the constructor reads the first frame unconditionally.
std::unique_ptr<Mp3SpliceSource> Mp3SpliceSource::open(const std::string& path, StepError& error) {
    std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(path);
    if (!index || index->frames().empty()) {
        error = {AVERROR_INVALIDDATA, "no MP3 frames that can be copied (free format, or damaged)"};
        return nullptr;
    }
    ff::IoContextPtr io = ff::openReadFile(path);
    if (!io) {
        error = {AVERROR(EIO), "cannot read the file"};
        return nullptr;
    }
    return std::unique_ptr<Mp3SpliceSource>(new Mp3SpliceSource(path, std::move(*index), std::move(io)));
}

Mp3SpliceSource::Mp3SpliceSource(std::string path, Mp3FrameIndex index, ff::IoContextPtr io)
    : path_(std::move(path)), index_(std::move(index)), io_(std::move(io)) {
    const Mp3FrameList& frames = index_.frames();
    // The frame size without the padding byte: a padded first frame of 418 bytes gives 417, and
    // then 417 and 418 both count as constant.
    const int base = frames[0].bytes - (index_.firstHeader().padded ? 1 : 0);
    int64_t bytes = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const int size = frames[k].bytes;
        constant_ = constant_ && (size == base || size == base + 1);
        bytes += size;
        if (k + 1 < frames.size() && frames[k].offset + size != frames[k + 1].offset)
            damageAfter_.push_back(int64_t(k));
    }
    // For 100 frames of 417 bytes, each 1152 samples at 44100 Hz, this is about 2.612 seconds and
    // gives 127706 bits per second.
    const double seconds = double(frames.size()) * index_.samplesPerFrame() / index_.sampleRate();
    averageBitRate_ = int(double(bytes) * 8 / seconds);
}

StepError Mp3SpliceSource::frame(int64_t k, std::vector<uint8_t>& bytes) const {
    return readMp3FrameBytes(io_.get(), index_.frames()[size_t(k)], bytes);
}

// The caller's info is written only on success; a failed read or parse leaves it as it was.
StepError Mp3SpliceSource::sideInfo(int64_t k, Mp3SideInfo& info) const {
    std::vector<uint8_t> bytes;
    if (StepError error = frame(k, bytes))
        return error;
    const std::optional<Mp3SideInfo> read = readMp3SideInfo(bytes.data(), int(bytes.size()));
    if (!read)
        return {AVERROR_INVALIDDATA, "a frame of the file is damaged"};
    info = *read;
    return {};
}

StepError Mp3SpliceSource::reservoirBefore(int64_t k, int count, std::vector<uint8_t>& bytes) const {
    return readMp3Reservoir(io_.get(), index_, k, count, bytes);
}
