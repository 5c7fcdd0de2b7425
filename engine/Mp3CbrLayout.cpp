#include "Mp3CbrLayout.h"

#include <cmath>
#include <cstring>
#include <vector>
#include "FFmpegPtr.h"
#include "Mp3Frame.h"

namespace {

constexpr int kScanBytes = 64 * 1024; // how far past the tags the first frame is looked for
constexpr int kFramesCompared = 16;   // frames that must share the bit rate without a header
constexpr double kSlackBytes = 2;     // a frame's start may stray this far from the average

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Bytes of the ID3v2 tag at the start of the file (0 without one).
int64_t id3v2Bytes(AVIOContext* pb) {
    uint8_t head[10];
    if (avio_seek(pb, 0, SEEK_SET) < 0 || avio_read(pb, head, 10) != 10 || std::memcmp(head, "ID3", 3) != 0)
        return 0;
    const int64_t size = (head[6] & 0x7f) << 21 | (head[7] & 0x7f) << 14 | (head[8] & 0x7f) << 7 | (head[9] & 0x7f);
    return 10 + size + ((head[5] & 0x10) ? 10 : 0);
}

// A header at i that the next header confirms (same rate and layout), as the demuxer syncs.
std::optional<Mp3Header> confirmedHeader(const std::vector<uint8_t>& data, size_t i) {
    if (i + 4 > data.size())
        return std::nullopt;
    std::optional<Mp3Header> header = readMp3Header(&data[i]);
    if (!header || i + header->bytes + 4 > data.size())
        return std::nullopt;
    std::optional<Mp3Header> next = readMp3Header(&data[i + header->bytes]);
    if (!next || next->sampleRate != header->sampleRate || next->mpeg1 != header->mpeg1)
        return std::nullopt;
    return header;
}

} // namespace

int64_t Mp3CbrLayout::positionOf(int64_t frame) const {
    return firstFrame + std::llround(frame * frameBytes);
}

int64_t Mp3CbrLayout::frameAt(int64_t pos) const {
    if (pos < firstFrame)
        return -1;
    const int64_t frame = std::llround((pos - firstFrame) / frameBytes);
    return std::abs(double(pos - firstFrame) - frame * frameBytes) <= kSlackBytes ? frame : -1;
}

std::optional<Mp3CbrLayout> readMp3CbrLayout(AVIOContext* pb) {
    const int64_t start = id3v2Bytes(pb);
    std::vector<uint8_t> data(kScanBytes);
    if (avio_seek(pb, start, SEEK_SET) < 0)
        return std::nullopt;
    const int got = avio_read(pb, data.data(), kScanBytes);
    if (got <= 0)
        return std::nullopt;
    data.resize(size_t(got));
    size_t at = 0;
    std::optional<Mp3Header> first;
    for (; at + 4 <= data.size() && !(first = confirmedHeader(data, at)); ++at) {}
    if (!first)
        return std::nullopt;
    Mp3CbrLayout layout;
    layout.samples = first->samples();
    layout.sampleRate = first->sampleRate;
    layout.frameBytes = first->averageBytes();
    layout.firstFrame = start + int64_t(at);
    const size_t tag = at + 4 + (first->crc ? 2 : 0) + first->sideInfoBytes();
    if (tag + 16 <= data.size()) {
        const bool vbri = at + 40 <= data.size() && std::memcmp(&data[at + 36], "VBRI", 4) == 0;
        if (vbri || std::memcmp(&data[tag], "Xing", 4) == 0)
            return std::nullopt; // a variable bit rate
        if (std::memcmp(&data[tag], "Info", 4) == 0) {
            // The Info frame holds no audio; its counts give the exact average frame length.
            const uint32_t flags = bigEndian32(&data[tag + 4]);
            const uint32_t frames = bigEndian32(&data[tag + 8]), bytes = bigEndian32(&data[tag + 12]);
            if ((flags & 3) == 3 && frames > 0 && bytes > uint32_t(first->bytes)) {
                const double average = double(bytes - first->bytes) / frames;
                if (std::abs(average - layout.frameBytes) < 1)
                    layout.frameBytes = average;
            }
            layout.firstFrame += first->bytes;
            return layout;
        }
    }
    // No header: the file is taken as constant when its first frames share the bit rate; frames
    // that never use the padding byte are all of one length.
    bool anyPadded = false;
    size_t i = at;
    for (int n = 0; n < kFramesCompared; ++n) {
        std::optional<Mp3Header> header = confirmedHeader(data, i);
        if (!header)
            break;
        if (header->bitRate != first->bitRate || header->sampleRate != first->sampleRate)
            return std::nullopt;
        anyPadded = anyPadded || header->padded;
        i += header->bytes;
    }
    if (!anyPadded)
        layout.frameBytes = std::floor(layout.frameBytes);
    return layout;
}

bool seekMp3Cbr(AVFormatContext* format, int stream, const Mp3CbrLayout& layout, int64_t sample) {
    const int64_t frame = std::max<int64_t>(sample / layout.samples, 0);
    // A little before the frame: the demuxer syncs on the next frame start.
    const int64_t pos = std::max(layout.positionOf(frame) - int64_t(kSlackBytes), layout.firstFrame);
    if (av_seek_frame(format, stream, pos, AVSEEK_FLAG_BYTE) < 0)
        return false;
    ff::PacketPtr packet = ff::makePacket();
    if (!packet)
        return false;
    bool proven = false;
    for (int tries = 0; tries < 4 && av_read_frame(format, packet.get()) >= 0; ++tries) {
        const bool isFrame = packet->stream_index == stream && readMp3Frame(packet->data, packet->size);
        const int64_t found = isFrame ? layout.frameAt(packet->pos) : -1;
        av_packet_unref(packet.get());
        if (isFrame) { // the first whole frame: where the layout says, or the layout is wrong
            proven = found >= 0 && std::abs(found - frame) <= 2;
            break;
        }
    }
    return proven && av_seek_frame(format, stream, pos, AVSEEK_FLAG_BYTE) >= 0;
}
