// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3FrameIndex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/ffmpeg/OpenInput.h"

namespace {

// FFmpeg's MP3 decoder drops this many samples more than the LAME delay says.
constexpr int64_t kDecoderDelay = 528 + 1;
// Where the first frame is looked for after the tags, as far as a demuxer looks.
constexpr int64_t kFirstFrameSearch = 64 * 1024;
// The most frames room is made for at once (20 MB of list): past it, the list grows as
// frames are found, so a large file of anything but frames costs no more than it holds.
constexpr int64_t kMostFramesReserved = int64_t(1) << 24;
constexpr int kWindowBytes = 256 << 10;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A forward-moving view of the file: the bytes at a position, read in large blocks.
class ByteWindow {
public:
    explicit ByteWindow(AVIOContext* pb) : pb_(pb), size_(avio_size(pb)), buffer_(new uint8_t[kWindowBytes]) {}

    int64_t fileSize() const { return size_; }

    // n bytes at pos, or null where the file ends before them.
    const uint8_t* at(int64_t pos, int n) {
        if (pos < base_ || pos > base_ + length_) {
            if (avio_seek(pb_, pos, SEEK_SET) < 0)
                return nullptr;
            base_ = pos;
            length_ = 0;
            ended_ = false;
        }
        while (pos + n > base_ + length_ && !ended_) {
            const int64_t keep = base_ + length_ - pos;
            std::memmove(buffer_.get(), buffer_.get() + (pos - base_), size_t(keep));
            base_ = pos;
            length_ = keep;
            const int got = avio_read(pb_, buffer_.get() + length_, int(kWindowBytes - length_));
            if (got <= 0)
                ended_ = true;
            else
                length_ += got;
        }
        return pos + n <= base_ + length_ ? buffer_.get() + (pos - base_) : nullptr;
    }

private:
    AVIOContext* pb_;
    int64_t size_;
    std::unique_ptr<uint8_t[]> buffer_; // not cleared: only what was read is looked at
    int64_t base_ = 0;
    int64_t length_ = 0;
    bool ended_ = false;
};

// What the frame at the start of the audio says about the file, when it is a header frame.
struct TagFrame {
    bool present = false;
    bool lame = false;
    int64_t claimedFrames = -1;
    int64_t claimedBytes = -1; // from the header frame to the end of the audio
    int delay = 0;
    int padding = 0;

    // What FFmpeg's decoder drops at each end by the LAME header: the delay and its own 529 at
    // the start, the padding less those 529 at the end.
    int64_t startSkip() const { return delay + kDecoderDelay; }
    int64_t endSkip() const { return std::max<int64_t>(0, padding - kDecoderDelay); }
};

TagFrame readTagFrame(ByteWindow& window, int64_t pos, const Mp3Header& header) {
    TagFrame tag;
    const uint8_t* frame = window.at(pos, header.bytes);
    if (!frame)
        return tag;
    if (const std::optional<XingTagPlace> xing = xingTagPlace(frame, header)) {
        tag.present = true;
        const int at = xing->name + 8;
        if ((xing->flags & 1) && at + 4 <= header.bytes)
            tag.claimedFrames = bigEndian32(frame + at);
        if ((xing->flags & 3) == 3 && at + 8 <= header.bytes)
            tag.claimedBytes = bigEndian32(frame + at + 4);
        if (xing->lame >= 0 && xing->lame + 24 <= header.bytes) {
            tag.lame = true;
            const uint8_t* gap = frame + xing->lame + 21;
            tag.delay = gap[0] << 4 | gap[1] >> 4;
            tag.padding = (gap[1] & 15) << 8 | gap[2];
        }
    } else if (4 + 32 + 18 <= header.bytes && !std::memcmp(frame + 4 + 32, "VBRI", 4)) {
        tag.present = true;
        tag.claimedFrames = bigEndian32(frame + 4 + 32 + 14);
    }
    return tag;
}

int64_t afterId3v2Tags(ByteWindow& window) {
    int64_t pos = 0;
    while (const uint8_t* head = window.at(pos, 10)) {
        if (std::memcmp(head, "ID3", 3) != 0)
            break;
        const int64_t size = (head[6] & 0x7f) << 21 | (head[7] & 0x7f) << 14 | (head[8] & 0x7f) << 7 | (head[9] & 0x7f);
        pos += 10 + size + ((head[5] & 0x10) ? 10 : 0);
    }
    return pos;
}

// Data after the audio that is no damage: an ID3v1 or APE tag, or Lyrics3.
bool trailingTagAt(ByteWindow& window, int64_t pos) {
    const uint8_t* d = window.at(pos, 3);
    if (d && !std::memcmp(d, "TAG", 3) && pos + 128 >= window.fileSize())
        return true;
    d = window.at(pos, 8);
    return d && (!std::memcmp(d, "APETAGEX", 8) || !std::memcmp(d, "LYRICSBE", 8));
}

// A frame at pos that the stream's next frame confirms (or that ends the file), as a decoder
// resynchronises after damage.
std::optional<Mp3Header> confirmedFrameAt(ByteWindow& window, int64_t pos, const Mp3Header* stream) {
    const uint8_t* d = window.at(pos, 4);
    std::optional<Mp3Header> header = d ? readMp3Header(d) : std::nullopt;
    if (!header || (stream && !header->sameStreamAs(*stream)))
        return std::nullopt;
    const int64_t next = pos + header->bytes;
    if (next == window.fileSize() || (next < window.fileSize() && trailingTagAt(window, next)))
        return header;
    const uint8_t* n = window.at(next, 4);
    std::optional<Mp3Header> following = n ? readMp3Header(n) : std::nullopt;
    if (!following || !following->sameStreamAs(stream ? *stream : *header))
        return std::nullopt;
    return header;
}

} // namespace

class Mp3FrameScanner {
public:
    // The first frame of the stream (after any ID3v2 tags), and where it lies.
    static std::optional<Mp3Header> firstFrame(ByteWindow& window, int64_t& pos) {
        const int64_t audio = afterId3v2Tags(window);
        for (pos = audio; pos < audio + kFirstFrameSearch && window.at(pos, 4); ++pos) {
            if (std::optional<Mp3Header> first = confirmedFrameAt(window, pos, nullptr))
                return first;
        }
        return std::nullopt;
    }

    static std::optional<int64_t> claimedPlayedSamples(AVIOContext* pb) {
        ByteWindow window(pb);
        int64_t pos = 0;
        const std::optional<Mp3Header> first = firstFrame(window, pos);
        if (!first)
            return std::nullopt;
        const TagFrame tag = readTagFrame(window, pos, *first);
        if (!tag.lame || tag.claimedFrames <= 0)
            return std::nullopt;
        const uint8_t* v1 = window.fileSize() >= 128 ? window.at(window.fileSize() - 128, 3) : nullptr;
        const int64_t audioEnd = window.fileSize() - (v1 && !std::memcmp(v1, "TAG", 3) ? 128 : 0);
        const double seconds = double(tag.claimedFrames) * first->samples() / first->sampleRate;
        const double bitRate = double(tag.claimedBytes - first->bytes) * 8 / seconds;
        // A count or a size the file cannot hold: a damaged or cut-short file, or audio appended.
        if (tag.claimedBytes != audioEnd - pos || bitRate < 7900 || bitRate > 323000)
            return std::nullopt;
        return std::max<int64_t>(0, tag.claimedFrames * first->samples() - tag.startSkip() - tag.endSkip());
    }

    static std::optional<Mp3FrameIndex> scan(AVIOContext* pb) {
        ByteWindow window(pb);
        int64_t pos = 0;
        const std::optional<Mp3Header> first = firstFrame(window, pos);
        if (!first)
            return std::nullopt;
        Mp3FrameIndex index;
        index.first_ = *first;
        const TagFrame tag = readTagFrame(window, pos, *first);
        if (tag.present) {
            index.headerFrame_ = Mp3IndexedFrame{pos, first->bytes};
            pos += first->bytes;
        }
        if (!readFrames(window, pos, index))
            return std::nullopt;
        index.frames_.shrinkToFit(); // an index is kept for as long as its file is in use
        if (index.frames_.empty())
            return std::nullopt;
        if (tag.lame) {
            index.lame_ = true;
            index.startSkip_ = tag.startSkip();
            // A count the frames found contradict (a damaged or truncated file) says nothing
            // about where the padding lies.
            if (tag.claimedFrames == int64_t(index.frames_.size()))
                index.endSkip_ = tag.endSkip();
        }
        return index;
    }

private:
    // A frame counts when the next one starts where it ends. FFmpeg's parser takes a frame that
    // damage shortened whole, so the decoder drops it and the start of the frame after it, and
    // reading resumes at the next frame that its own successor confirms: the index does the
    // same, so its frames are the ones the decoder plays.
    static bool readFrames(ByteWindow& window, int64_t pos, Mp3FrameIndex& index) {
        const Mp3Header& stream = index.first_;
        // Room for as many frames as the file holds at the first frame's size, made once.
        const int64_t estimate = (window.fileSize() - pos) / std::max(stream.bytes, 1) + 1;
        index.frames_.reserve(size_t(std::clamp<int64_t>(estimate, 1, kMostFramesReserved)));
        std::optional<Mp3Header> header = headerAt(window, pos, stream);
        while (header || window.at(pos, 4)) {
            const int64_t next = header ? pos + header->bytes : pos + 1;
            std::optional<Mp3Header> following = header ? headerAt(window, next, stream) : std::nullopt;
            if (header && (following || next == window.fileSize() || trailingTagAt(window, next))) {
                if (!index.frames_.add(pos, *header))
                    return false;
                pos = next;
                header = following;
                continue;
            }
            if (trailingTagAt(window, pos))
                break;
            for (pos = next; window.at(pos, 4) && !confirmedFrameAt(window, pos, &stream);)
                ++pos;
            header = headerAt(window, pos, stream);
        }
        return true;
    }

    static std::optional<Mp3Header> headerAt(ByteWindow& window, int64_t pos, const Mp3Header& stream) {
        const uint8_t* d = window.at(pos, 4);
        std::optional<Mp3Header> header = d ? readMp3Header(d) : std::nullopt;
        return header && header->sameStreamAs(stream) ? header : std::nullopt;
    }
};

std::optional<Mp3FrameIndex> Mp3FrameIndex::scan(AVIOContext* pb) {
    if (!pb || avio_size(pb) <= 0)
        return std::nullopt;
    return Mp3FrameScanner::scan(pb);
}

// The probe and the cut that follows it read the same file: the last index is kept for the
// file as it was (its size and modification time), so the cut does not read it all again.
std::optional<Mp3FrameIndex> Mp3FrameIndex::scanFile(const std::string& path) {
    struct Kept {
        std::string path;
        struct stat stamp {};
        std::optional<Mp3FrameIndex> index;
    };
    static std::mutex mutex;
    static Kept kept;
    struct stat stamp {};
    if (::stat(path.c_str(), &stamp) != 0)
        return std::nullopt;
    const auto same = [&](const struct stat& a) {
        return a.st_size == stamp.st_size && a.st_mtim.tv_sec == stamp.st_mtim.tv_sec &&
               a.st_mtim.tv_nsec == stamp.st_mtim.tv_nsec && a.st_ino == stamp.st_ino && a.st_dev == stamp.st_dev;
    };
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (kept.index && kept.path == path && same(kept.stamp))
            return kept.index;
    }
    ff::IoContextPtr pb = ff::openReadFile(path);
    std::optional<Mp3FrameIndex> index = pb ? scan(pb.get()) : std::nullopt;
    std::lock_guard<std::mutex> lock(mutex);
    kept = {path, stamp, index};
    return index;
}

std::optional<int64_t> Mp3FrameIndex::claimedPlayedSamples(const std::string& path) {
    ff::IoContextPtr pb = ff::openReadFile(path);
    return pb && avio_size(pb.get()) > 0 ? Mp3FrameScanner::claimedPlayedSamples(pb.get()) : std::nullopt;
}

int64_t Mp3FrameIndex::playedSamples() const {
    return std::max<int64_t>(0, decodedSamples() - startSkip_ - endSkip_);
}
