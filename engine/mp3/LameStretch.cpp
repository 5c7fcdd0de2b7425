// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mp3/LameStretch.h"

#include <lame/lame.h>

#include <algorithm>

extern "C" {
#include <libavutil/error.h>
}

// Turns interleaved float samples into MP3 bytes through one LAME encoder. The handle is made with
// the object, open() sets it up and checks its delay, encode() feeds it in chunks, and finish()
// drains what LAME still holds; the calls must come in that order. Output from both encoding steps
// gathers in bytes_.
struct LameStretch::Flags {
    lame_global_flags* flags = lame_init();
    ~Flags() {
        if (flags)
            lame_close(flags);
    }
};

LameStretch::LameStretch() : flags_(std::make_unique<Flags>()) {}
// Defined here because unique_ptr can delete Flags only where the type is complete.
LameStretch::~LameStretch() = default;

StepError LameStretch::open(const LameSettings& s) {
    lame_global_flags* g = flags_->flags;
    if (!g)
        return {AVERROR(ENOMEM), "out of memory"};
    channels_ = s.channels;
    lame_set_num_channels(g, s.channels);
    lame_set_in_samplerate(g, s.sampleRate);
    // Set equal to the input rate, as LAME may otherwise choose a lower one and resample.
    lame_set_out_samplerate(g, s.sampleRate);
    lame_set_mode(g, s.channels == 1 ? MONO : JOINT_STEREO);
    if (s.vbr) {
        lame_set_VBR(g, vbr_default);
        lame_set_VBR_q(g, s.vbrQuality);
    } else {
        lame_set_VBR(g, vbr_off);
        // LAME takes kbit/s: 128000 becomes 128.
        lame_set_brate(g, s.bitRate / 1000);
    }
    lame_set_bWriteVbrTag(g, 0);
    lame_set_no_short_blocks(g, s.shortBlocks ? 0 : 1);
    lame_set_error_protection(g, s.crc ? 1 : 0);
    // The settings take effect here, so the delay can be read only afterwards.
    if (lame_init_params(g) < 0)
        return {AVERROR(EINVAL), "the MP3 encoder refuses this stream's settings"};
    // The seams are placed on the frame grid by this delay; another would misplace every one.
    if (lame_get_encoder_delay(g) != kEncoderDelay)
        return {AVERROR(EINVAL), "the MP3 encoder has an unexpected delay"};
    return {};
}

StepError LameStretch::encode(const float* samples, int64_t count) {
    constexpr int64_t kChunk = 8192;
    std::vector<float> left, right;
    std::vector<uint8_t> out;
    for (int64_t at = 0; at < count; at += kChunk) {
        const int n = int(std::min(kChunk, count - at));
        left.resize(size_t(n));
        right.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            left[size_t(i)] = samples[(at + i) * channels_];
            // The last channel of the frame: with one channel this is the left sample again, with
            // two the right one.
            right[size_t(i)] = samples[(at + i) * channels_ + channels_ - 1];
        }
        // LAME's stated worst case, 1.25 bytes a sample plus 7200: a full chunk of 8192 gets 17440
        // bytes.
        out.resize(size_t(n) * 5 / 4 + 7200);
        const int got = lame_encode_buffer_ieee_float(flags_->flags, left.data(), right.data(), n, out.data(),
                                                      int(out.size()));
        // Zero is no failure: LAME holds samples back until a frame is complete.
        if (got < 0)
            return {AVERROR_EXTERNAL, "the MP3 encoder failed"};
        bytes_.insert(bytes_.end(), out.begin(), out.begin() + got);
    }
    return {};
}

StepError LameStretch::finish() {
    std::vector<uint8_t> out(7200 * 4);
    const int got = lame_encode_flush(flags_->flags, out.data(), int(out.size()));
    if (got < 0)
        return {AVERROR_EXTERNAL, "the MP3 encoder failed"};
    bytes_.insert(bytes_.end(), out.begin(), out.begin() + got);
    return {};
}
