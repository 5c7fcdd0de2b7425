// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3FrameFeed.h"

#include <algorithm>

#include "engine/ffmpeg/OpenInput.h"

std::unique_ptr<Mp3FrameFeed> Mp3FrameFeed::open(const std::string& path, std::shared_ptr<const Mp3FrameIndex> index) {
    if (!index || index->frames().empty())
        return nullptr;
    ff::IoContextPtr io = ff::openReadFile(path);
    if (!io)
        return nullptr;
    return std::unique_ptr<Mp3FrameFeed>(new Mp3FrameFeed(std::move(index), std::move(io)));
}

// The frames the wanted one's samples depend on (the synthesis filter's and the overlap's reach,
// with a granule to spare) must decode right, so the decoder must also hold the bit reservoir
// the first of them reads its main data from: the main data of the frames before it, up to the
// most a frame may reach back. A fresh decoder gets those frames' bytes by decoding them (their
// own samples are wrong and dropped); it counts each frame's place in its main data exactly,
// so what it keeps of them is the file's own bytes.
int64_t Mp3FrameFeed::settleFrame(int64_t wanted) const {
    const Mp3Header& stream = index_->firstHeader();
    // Past the last frame (a start skip claiming more than the file holds) nothing is decoded.
    int64_t frame = std::min(mp3FirstFrameNeeded(wanted * index_->samplesPerFrame(), index_->samplesPerFrame()),
                             frameCount());
    int reservoir = 0;
    while (frame > 0 && reservoir < mp3ReservoirBytes(stream)) {
        --frame;
        reservoir += std::max(0, index_->frames()[size_t(frame)].bytes - stream.mainDataOffset());
    }
    return frame;
}

StepError Mp3FrameFeed::read(AVPacket* packet, bool& got) {
    got = false;
    if (next_ < 0 || next_ >= frameCount())
        return {};
    const Mp3IndexedFrame frame = index_->frames()[size_t(next_)];
    if (avio_tell(io_.get()) != frame.offset) {
        const int64_t at = avio_seek(io_.get(), frame.offset, SEEK_SET);
        if (at < 0)
            return stepFailure(int(at), "cannot read the file");
    }
    av_packet_unref(packet);
    if (int ret = av_new_packet(packet, frame.bytes); ret < 0)
        return stepFailure(ret, "cannot read the file");
    const int read = avio_read(io_.get(), packet->data, frame.bytes);
    if (read != frame.bytes) {
        av_packet_unref(packet);
        return stepFailure(read < 0 ? read : AVERROR_EOF, "cannot read the file");
    }
    packet->pts = packet->dts = next_;
    packet->duration = 1;
    ++next_;
    got = true;
    return {};
}
