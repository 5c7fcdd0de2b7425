// SPDX-License-Identifier: GPL-3.0-or-later
// Samples scaled for a lossless encode: integers rounded at the codec's own depth and held at
// full scale (never wrapped round), unsigned 8-bit scaled about its middle, floats multiplied, a
// factor of 1 leaving every bit; the fade envelope silent on its edge samples only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ffmpeg/FFmpegPtr.h"
#include "engine/gain/LevelEnvelope.h"
#include "engine/gain/SampleScaling.h"

namespace {

// A one-channel frame of one sample holding `value` in `format`.
template <typename T>
ff::FramePtr frameOf(AVSampleFormat format, T value) {
    ff::FramePtr frame = ff::makeFrame();
    // Format, sample count and channel layout must be set before av_frame_get_buffer, which sizes
    // the planes from them.
    frame->format = format;
    frame->nb_samples = 1;
    frame->sample_rate = 44100;
    av_channel_layout_default(&frame->ch_layout, 1);
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    std::memcpy(frame->data[0], &value, sizeof value);
    return frame;
}

// Sends one value through a real frame with a constant factor and no fades, and returns it as
// stored; held receives the count that scaleSamples reports. T must be as wide as one sample of
// the format, since both copies go by its size.
template <typename T>
T scaled(AVSampleFormat format, int bits, T value, double factor, int64_t& held) {
    ff::FramePtr frame = frameOf(format, value);
    held = scaleSamples(frame.get(), bits, LevelEnvelope(factor, 1, 0, 0), 0);
    T out;
    std::memcpy(&out, frame->data[0], sizeof out);
    return out;
}

TEST(SampleScaling, RoundsAndHoldsIntegersAtTheirOwnDepth) {
    struct Case {
        const char* what;
        AVSampleFormat format;
        int bits;
        int64_t value;
        double factor;
        int64_t expected;
        int64_t held;
    };
    // Ties go to the even neighbour: 1001 * 0.5 = 500.5 gives 500. 24-bit samples sit in the upper
    // bits of s32, so 3 * 256 halved is 1.5 steps and becomes 2 * 256, not 384. For u8, 28 is -100
    // from the middle; doubled to -200 it is held at -128, stored as 0.
    const Case cases[] = {
        {"s16 rounded", AV_SAMPLE_FMT_S16, 16, 1001, 0.5, 500, 0},
        {"s16 held at the top", AV_SAMPLE_FMT_S16, 16, 30000, 2, 32767, 1},
        {"s16 held at the bottom", AV_SAMPLE_FMT_S16, 16, -30000, 2, -32768, 1},
        {"24 bits in s32 stay on whole 24-bit steps", AV_SAMPLE_FMT_S32P, 24, 3 * 256, 0.5, 2 * 256, 0},
        {"24 bits in s32 held at the 24-bit top", AV_SAMPLE_FMT_S32, 24, 8000000LL * 256, 2, 8388607LL * 256, 1},
        {"s32 held", AV_SAMPLE_FMT_S32, 32, -2000000000LL, 2, -2147483648LL, 1},
        {"u8 about its middle", AV_SAMPLE_FMT_U8, 8, 128 + 100, 0.5, 128 + 50, 0},
        {"u8 held", AV_SAMPLE_FMT_U8, 8, 128 - 100, 2, 0, 1},
    };
    for (const Case& c : cases) {
        int64_t held = 0, out = 0;
        switch (av_get_bytes_per_sample(c.format)) {
        case 1: out = scaled<uint8_t>(c.format, c.bits, uint8_t(c.value), c.factor, held); break;
        case 2: out = scaled<int16_t>(c.format, c.bits, int16_t(c.value), c.factor, held); break;
        default: out = scaled<int32_t>(c.format, c.bits, int32_t(c.value), c.factor, held); break;
        }
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(held, c.held) << c.what;
    }
    int64_t held = 0;
    EXPECT_EQ(scaled<float>(AV_SAMPLE_FMT_FLT, 0, 0.75f, 2, held), 1.5f); // floats may pass full scale
    EXPECT_EQ(held, 0);
}

TEST(SampleScaling, FadesAreSilentOnTheirEdgesAndWholeBeyondThem) {
    // Full level over 1000 samples, with a fade-in of 100 and a fade-out of 200.
    const LevelEnvelope fades(1, 1000, 100, 200);
    EXPECT_EQ(fades.factorAt(0), 0);
    EXPECT_EQ(fades.factorAt(999), 0);
    // The fade is linear in decibels from -60 dB: sample 1 of 100 lies at -59.4 dB.
    EXPECT_NEAR(20 * std::log10(fades.factorAt(1)), -60 * 0.99, 1e-9);
    EXPECT_EQ(fades.factorAt(100), 1);
    // The fade-out mirrors the fade-in from the last sample, 999: sample 799 is 200 away and
    // whole, 800 is 199 away and already lower.
    EXPECT_EQ(fades.factorAt(799), 1);
    EXPECT_LT(fades.factorAt(800), 1);
    for (int64_t i = 1; i < 100; ++i)
        EXPECT_LT(fades.factorAt(i - 1), fades.factorAt(i));
    // Takes a first sample and a count: 100 and 700 cover 100 to 799, one more sample reaches into
    // the fade-out, and a start at 99 touches the fade-in.
    EXPECT_TRUE(fades.unchanged(100, 700));
    EXPECT_FALSE(fades.unchanged(100, 701));
    EXPECT_FALSE(fades.unchanged(99, 10));
}

} // namespace
