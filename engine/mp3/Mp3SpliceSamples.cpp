// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/Mp3SpliceSamples.h"

#include <algorithm>

namespace {
// A read this far past the decoded samples starts anew rather than decoding up to it.
constexpr int64_t kFarAhead = 16;
} // namespace

// Keeps references to both lists, so the sources and the pieces must outlive this object and stay
// unchanged while it reads.
Mp3SpliceSamples::Mp3SpliceSamples(const Mp3SplicePlan::Sources& sources, const std::vector<Mp3SplicePiece>& pieces,
                                   int channels)
    : sources_(sources), pieces_(pieces), channels_(channels) {}

// Walks the output positions and the pieces together. The piece index only moves forward, so the
// pieces must be in ascending order of `at` and must not overlap.
StepError Mp3SpliceSamples::read(int64_t from, int64_t count, std::vector<float>& out) {
    // Zeroed first, so that gaps between pieces and positions past the last one stay silent
    // without being written.
    out.assign(size_t(count * channels_), 0.f);
    size_t k = 0;
    for (int64_t q = from; q < from + count; ++q) {
        while (k < pieces_.size() && q >= pieces_[k].at + pieces_[k].length())
            ++k;
        if (k == pieces_.size())
            break;
        const Mp3SplicePiece& p = pieces_[k];
        if (q < p.at)
            continue;
        // From output time to the source's raw decoded samples, which still include its delay.
        // With at 1000, start 500 and a start skip of 1105, position 1200 reads raw sample 1805.
        const int64_t raw = q - p.at + p.start + sources_[size_t(p.source)]->index().startSkip();
        if (StepError error = sample(k, raw, &out[size_t((q - from) * channels_)]))
            return error;
    }
    return {};
}

// Serves one sample for each channel from the buffer, after moving the decoder if needed and
// decoding until the buffer covers raw.
StepError Mp3SpliceSamples::sample(size_t piece, int64_t raw, float* out) {
    const int spf = sources_[size_t(pieces_[piece].source)]->index().samplesPerFrame();
    const int64_t buffered = int64_t(buffer_.size()) / channels_;
    // Another piece, a step back before the buffer or a long jump ahead restarts the decoder. At
    // 1152 samples a frame, a gap of up to 18432 samples past the buffer is decoded through
    // instead.
    if (piece != piece_ || raw < bufferStart_ || raw > bufferStart_ + buffered + kFarAhead * spf)
        if (StepError error = startAt(piece, raw))
            return error;
    // Each successful call adds exactly one frame of samples, so this loop ends even past the end
    // of the source.
    while (raw >= bufferStart_ + int64_t(buffer_.size()) / channels_)
        if (StepError error = decodeNextFrame())
            return error;
    std::copy_n(&buffer_[size_t((raw - bufferStart_) * channels_)], channels_, out);
    // What lies well behind the reads is not read again.
    if (raw - bufferStart_ > 64 * spf) {
        // One frame stays behind the read position. With 1152 samples a frame and raw 73729 past
        // the buffer's start, 72577 samples go and raw then stands at 1152. Dropping in large
        // steps keeps the erase from moving the buffer at every sample.
        const int64_t drop = raw - bufferStart_ - spf;
        buffer_.erase(buffer_.begin(), buffer_.begin() + drop * channels_);
        bufferStart_ += drop;
    }
    return {};
}

// Picks the frame to decode from, opens a fresh decoder so that no state of the previous position
// remains, and sets the position fields to match it.
StepError Mp3SpliceSamples::startAt(size_t piece, int64_t raw) {
    const Mp3SpliceSource& source = *sources_[size_t(pieces_[piece].source)];
    const int spf = source.index().samplesPerFrame();
    int64_t k = mp3FirstFrameNeeded(raw, spf);
    // Back as far as that frame's main data reaches: the frames before hold it.
    Mp3SideInfo side;
    if (StepError error = source.sideInfo(k, side))
        return error;
    // Each earlier frame supplies its size less header and side information. For a reach of 400
    // and frames holding 381 each, k goes back two. A frame with an unreadable header supplies
    // nothing, so the walk goes on past it.
    for (int reach = side.mainDataBegin; k > 0 && reach > 0; --k) {
        std::vector<uint8_t> before;
        if (StepError error = source.frame(k - 1, before))
            return error;
        const std::optional<Mp3Header> header = readMp3Header(before.data());
        reach -= header ? header->bytes - header->mainDataOffset() : 0;
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    decoder_.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder_)
        return {AVERROR(ENOMEM), "out of memory"};
    if (int code = avcodec_open2(decoder_.get(), codec, nullptr); code < 0)
        return stepFailure(code, "cannot open the MP3 decoder");
    piece_ = piece;
    nextFrame_ = k;
    // Frame k's output is placed at raw sample k times the frame length; the lookups in sample()
    // rest on that.
    bufferStart_ = k * spf;
    buffer_.clear();
    return {};
}

// One source frame decoded; a frame the decoder refuses (its reservoir missing at the start of
// a decode, or damage) counts as silence, so that every frame keeps its place.
StepError Mp3SpliceSamples::decodeNextFrame() {
    const Mp3SpliceSource& source = *sources_[size_t(pieces_[piece_].source)];
    const int spf = source.index().samplesPerFrame();
    const size_t before = buffer_.size();
    if (nextFrame_ < source.frameCount()) {
        if (StepError error = source.frame(nextFrame_, bytes_))
            return error;
        // The packet is allocated by FFmpeg because its decoders need padding bytes after the
        // data, which bytes_ does not promise.
        if (av_new_packet(packet_.get(), int(bytes_.size())) < 0)
            return {AVERROR(ENOMEM), "out of memory"};
        std::copy(bytes_.begin(), bytes_.end(), packet_->data);
        const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        while (sent >= 0 && avcodec_receive_frame(decoder_.get(), frame_.get()) == 0) {
            // A frame with fewer channels than the output repeats its last one, so mono fills both
            // sides of a stereo output.
            const int channels = std::min(frame_->ch_layout.nb_channels, channels_);
            if (frame_->format == AV_SAMPLE_FMT_FLTP)
                for (int i = 0; i < frame_->nb_samples; ++i)
                    for (int c = 0; c < channels_; ++c)
                        buffer_.push_back(
                            reinterpret_cast<const float*>(frame_->extended_data[std::min(c, channels - 1)])[i]);
            av_frame_unref(frame_.get());
        }
    }
    ++nextFrame_;
    // Pads or cuts what was decoded to exactly one frame. A refused frame, or one past the
    // source's end, becomes silence here, and the samples after it keep their raw positions.
    buffer_.resize(before + size_t(spf * channels_), 0.f);
    return {};
}
