// SPDX-License-Identifier: GPL-3.0-or-later
// Fine peaks of a stretch, decoded after a seek, against the whole file decoded from its start
// by the ffmpeg command line (as a gapless player plays it): the same min and max, bucket by
// bucket, down to single samples, wherever the stretch starts. (AAC is in the table encoded
// without noise substitution: the noise an encoder substitutes for noisy bands is drawn by
// FFmpeg's decoder from a random state that a seek does not reset, so after a seek it differs
// from a decode from the start. Encoded with it, stretches after a seek differ from the full
// decode by small amounts; without it, every sample matches.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/peaks/PeaksRange.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FrameSeekCheck.h"

namespace {

struct RangeCase {
    const char* file;
    bool integerSamples; // the decoder gives integers, whose top 16 bits the peaks keep
    bool byFrames = false; // an MP3 file, sought by its frame index
};

std::string caseName(const testing::TestParamInfo<RangeCase>& info) { return testNameOf(info.param.file); }

int16_t peakOf(float v, bool integerSamples) {
    if (integerSamples)
        return int16_t(std::floor(double(v) * 32768.0)); // the top 16 bits, as the peaks keep them
    return int16_t(std::lrint(std::clamp(double(v), -1.0, 1.0) * 32767.0));
}

class PeaksRangeTable : public testing::TestWithParam<RangeCase> {};

} // namespace

TEST_P(PeaksRangeTable, EveryBucketHoldsTheDecodedSamplesOfItsStretch) {
    const RangeCase& c = GetParam();
    const InterleavedAudio whole = decodeAllChannels(mediaFile(c.file));
    ASSERT_GT(whole.frames(), 0u);
    RangeDecoder decoder(mediaFile(c.file));
    const std::atomic<bool> cancel{false};
    const int64_t total = int64_t(whole.frames());
    // Starts at the beginning and just after it (an MP3's first frames are partly skipped),
    // inside the stream at odd places, and stretches running off the end.
    const struct { int64_t first; int64_t count; int spb; } stretches[] = {
        {0, 3000, 1}, {1200, 2000, 1}, {whole.rate * 3 + 517, 4410, 1}, {whole.rate * 7 + 1, 2000, 1},
        {whole.rate * 5 + 40, 40000, 64}, {total - 1000, 5000, 16}, {total - 3, 100, 1},
    };
    for (const auto& s : stretches) {
        SCOPED_TRACE(testing::Message() << c.file << " from " << s.first << " spb " << s.spb);
        RangePeaks range;
        ASSERT_FALSE(decoder.decode(s.first, s.count, s.spb, cancel, range));
        ASSERT_EQ(range.peaks.format.channels, whole.channels);
        const int64_t expectedEnd = std::min(total, s.first + s.count);
        ASSERT_EQ(range.firstSample, s.first);
        ASSERT_EQ(range.peaks.bucketCount(), (expectedEnd - s.first + s.spb - 1) / s.spb);
        int wrong = 0;
        for (int64_t b = 0; b < range.peaks.bucketCount(); ++b) {
            for (int ch = 0; ch < whole.channels; ++ch) {
                int16_t lo = INT16_MAX, hi = INT16_MIN;
                for (int64_t i = s.first + b * s.spb; i < std::min(expectedEnd, s.first + (b + 1) * s.spb); ++i) {
                    const int16_t v = peakOf(whole.samples[size_t(i * whole.channels + ch)], c.integerSamples);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                const int16_t* got = range.peaks.values.data() + b * range.peaks.format.valuesPerBucket() + 2 * ch;
                if ((got[0] != lo || got[1] != hi) && wrong++ < 3)
                    ADD_FAILURE() << "bucket " << b << " channel " << ch << ": " << got[0] << ".." << got[1]
                                  << ", decoded " << lo << ".." << hi;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(decoder.seeksByFrames(), c.byFrames);
}

INSTANTIATE_TEST_SUITE_P(PeaksRange, PeaksRangeTable,
                         testing::Values(RangeCase{"gap.flac", true}, RangeCase{"stereo44.wav", true},
                                         RangeCase{"cbr.mp3", false, true}, RangeCase{"vbr.mp3", false, true},
                                         RangeCase{"cbr-noheader.mp3", false, true},
                                         RangeCase{"mono22-8k.mp3", false, true}, RangeCase{"tagged.mp3", false, true},
                                         RangeCase{"tagged-v23.mp3", false, true}, RangeCase{"tone.ogg", false},
                                         RangeCase{"tagged.opus", false}, RangeCase{"tone-nopns.m4a", false}),
                         caseName);

// A seek by the frame index to any frame gives that frame as a decode from the start does,
// float for float: the decoder has settled on the frames before it, however far back their bit
// reservoir reaches (8 kbit/s frames reach back over about 20 frames).
TEST(PeaksRange, AnMp3FrameSoughtByItsIndexDecodesAsFromTheStart) {
    for (const char* file : {"cbr.mp3", "vbr.mp3", "mono22-8k.mp3"}) {
        SCOPED_TRACE(file);
        const InterleavedAudio whole = decodeAllChannels(mediaFile(file));
        ASSERT_GT(whole.frames(), 0u);
        PeaksInput input;
        ASSERT_FALSE(input.open(mediaFile(file)));
        ASSERT_TRUE(input.seekByFrames(input.indexMp3Frames()));
        expectFramesAsDecodedFromTheStart(input, whole, 401);
    }
}

TEST(PeaksRange, NothingIsKeptOnceCancelledAndAStretchPastTheEndIsEmpty) {
    RangeDecoder decoder(mediaFile("cbr.mp3"));
    RangePeaks range;
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(decoder.decode(1000, 1000, 1, cancelled, range));
    EXPECT_EQ(range.peaks.bucketCount(), 0);
    const std::atomic<bool> running{false};
    EXPECT_FALSE(decoder.decode(int64_t(44100) * 60, 1000, 1, running, range));
    EXPECT_EQ(range.peaks.bucketCount(), 0);
    RangeDecoder missing("/nonexistent/file.mp3");
    EXPECT_TRUE(missing.decode(0, 1000, 1, running, range));
    EXPECT_EQ(range.peaks.bucketCount(), 0);
}
