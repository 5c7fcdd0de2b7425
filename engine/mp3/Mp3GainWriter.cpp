// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3GainWriter.h"

#include <algorithm>
#include <vector>

#include "engine/ffmpeg/OpenInput.h"
#include "engine/mp3/LameTagGain.h"
#include "engine/mp3/Mp3ExactCut.h"

namespace {

constexpr int kCopyChunk = 1 << 16;
constexpr size_t kFramesBetweenCancelChecks = 256;

ff::IoContextPtr openWriteFile(const std::string& path, int& error) {
    AVDictionary* options = nullptr;
    AVIOContext* raw = nullptr;
    error = ff::allowFilesOnly(&options);
    if (error >= 0)
        error = avio_open2(&raw, ff::fileUrl(path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    ff::DictionaryPtr unused(options);
    return ff::IoContextPtr(error < 0 ? nullptr : raw);
}

// Copies `bytes` bytes from in to out unchanged, taking them into crc when it is given.
StepError copyBytes(AVIOContext* in, AVIOContext* out, int64_t bytes, std::vector<uint8_t>& buffer,
                    uint16_t* crc = nullptr) {
    while (bytes > 0) {
        const int want = int(std::min<int64_t>(bytes, int64_t(buffer.size())));
        const int got = avio_read(in, buffer.data(), want);
        if (got != want)
            return stepFailure(got < 0 ? got : AVERROR_EOF, "cannot read the file");
        if (crc)
            *crc = lameTagCrc(*crc, buffer.data(), size_t(got));
        avio_write(out, buffer.data(), got);
        bytes -= got;
    }
    return out->error < 0 ? stepFailure(out->error, "cannot write the output file") : StepError{};
}

// Copies the frame at in's position, of frame.bytes bytes, with its gains changed; crc takes
// its bytes as written.
StepError copyFrame(AVIOContext* in, AVIOContext* out, const Mp3IndexedFrame& frame, int steps,
                    std::vector<uint8_t>& buffer, GranuleGainTally& tally, uint16_t& crc) {
    buffer.resize(std::max(buffer.size(), size_t(frame.bytes)));
    const int got = avio_read(in, buffer.data(), frame.bytes);
    if (got != frame.bytes)
        return stepFailure(got < 0 ? got : AVERROR_EOF, "cannot read the file");
    const std::optional<Mp3Header> header = frame.bytes >= 4 ? readMp3Header(buffer.data()) : std::nullopt;
    // The index lists only whole frames of the stream; a frame too short for its side
    // information would not be one, and is copied as it is.
    if (header && header->bytes == frame.bytes && frame.bytes >= header->mainDataOffset())
        changeGranuleGains(buffer.data(), *header, steps, tally);
    crc = lameTagCrc(crc, buffer.data(), size_t(frame.bytes));
    avio_write(out, buffer.data(), frame.bytes);
    return out->error < 0 ? stepFailure(out->error, "cannot write the output file") : StepError{};
}

// The index's header frame, read from the source and written over its copy with its LAME
// extension brought up to date; nothing when it has none.
StepError updateLameTag(AVIOContext* in, AVIOContext* out, const Mp3IndexedFrame& header, int steps,
                        uint16_t musicCrc) {
    std::vector<uint8_t> frame;
    if (StepError error = readMp3FrameBytes(in, header, frame))
        return error;
    if (!moveLameTagGain(frame, steps, musicCrc))
        return {};
    if (const int64_t sought = avio_seek(out, header.offset, SEEK_SET); sought < 0)
        return stepFailure(int(sought), "cannot write the output file");
    avio_write(out, frame.data(), int(frame.size()));
    return out->error < 0 ? stepFailure(out->error, "cannot write the output file") : StepError{};
}

} // namespace

Mp3GainWritten writeMp3WithGain(const std::string& source, const Mp3FrameIndex& index, const std::string& target,
                                int steps, const std::atomic<bool>* cancel) {
    Mp3GainWritten written;
    ff::IoContextPtr in = ff::openReadFile(source);
    if (!in) {
        written.error = stepFailure(AVERROR(ENOENT), "cannot open the file");
        return written;
    }
    const int64_t size = avio_size(in.get());
    int error = 0;
    ff::IoContextPtr out = openWriteFile(target, error);
    if (!out || size < 0) {
        written.error = stepFailure(out ? int(size) : error, out ? "cannot read the file" : "cannot create the output file");
        return written;
    }
    std::vector<uint8_t> buffer(kCopyChunk);
    int64_t at = 0;
    uint16_t musicCrc = 0; // of the audio as written, from the first frame to the end of the last
    const Mp3FrameList& frames = index.frames();
    for (size_t k = 0; k < frames.size() && !written.error; ++k) {
        if (k % kFramesBetweenCancelChecks == 0 && cancel && cancel->load(std::memory_order_relaxed)) {
            written.cancelled = true;
            return written;
        }
        const Mp3IndexedFrame frame = frames[k];
        written.error = copyBytes(in.get(), out.get(), frame.offset - at, buffer, k > 0 ? &musicCrc : nullptr);
        if (!written.error)
            written.error = copyFrame(in.get(), out.get(), frame, steps, buffer, written.tally, musicCrc);
        at = frame.offset + frame.bytes;
    }
    if (!written.error)
        written.error = copyBytes(in.get(), out.get(), size - at, buffer);
    if (!written.error && index.headerFrame())
        written.error = updateLameTag(in.get(), out.get(), *index.headerFrame(), steps, musicCrc);
    if (written.error)
        return written;
    avio_flush(out.get()); // the close that follows drops a write error of its own flush
    if (out->error < 0) {
        written.error = stepFailure(out->error, "cannot write the output file");
        return written;
    }
    AVIOContext* raw = out.release();
    if (const int closed = avio_closep(&raw); closed < 0)
        written.error = stepFailure(closed, "cannot write the output file");
    return written;
}
