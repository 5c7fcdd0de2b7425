// SPDX-License-Identifier: GPL-3.0-or-later
// Peaks of the gap fixture (tone 0.2, silence 4-6 s, tone 0.2, tone 0.8 from 9 s), built in
// one range and in many; the waveform data file; cancelling; files that are not audio.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/engine/EngineTestSupport.h"
#include "engine/peaks/PeaksBuilder.h"
#include "engine/peaks/WaveformDataFile.h"

namespace {

PeaksOutcome buildPeaks(const std::string& file, int threads, double rangeSeconds = 0) {
    PeaksBuilder builder(mediaFile(file));
    if (StepError error = builder.open())
        return {PeaksOutcome::Status::Failed, error.reason, {}};
    builder.prepare(builder.defaultSamplesPerBucket());
    return builder.build(threads, rangeSeconds);
}

// Largest magnitude of any channel in a bucket.
int level(const Peaks& peaks, int64_t bucket) {
    int16_t lo = INT16_MAX, hi = INT16_MIN;
    mergeBuckets(peaks.values.data() + bucket * peaks.format.valuesPerBucket(), 1, peaks.format.channels, lo, hi);
    return std::max(-int(lo), int(hi));
}

int loudest(const Peaks& peaks, int64_t from, int64_t to) {
    int most = 0;
    for (int64_t b = from; b < to; ++b)
        most = std::max(most, level(peaks, b));
    return most;
}

struct GapCase {
    const char* file;
    int edgeBuckets; // how far a lossy codec smears the edges of the gap
};

class PeaksOfGap : public testing::TestWithParam<GapCase> {};

} // namespace

TEST_P(PeaksOfGap, SilenceShowsExactlyInTheGapAndTheLoudPartIsHighest) {
    const GapCase c = GetParam();
    PeaksOutcome outcome = buildPeaks(c.file, 1);
    ASSERT_EQ(outcome.status, PeaksOutcome::Status::Done) << outcome.error;
    const Peaks& peaks = outcome.peaks;
    ASSERT_EQ(peaks.format.sampleRate, 44100);
    ASSERT_EQ(peaks.format.channels, 2);
    ASSERT_EQ(peaks.format.samplesPerBucket, 441); // 100 buckets a second
    EXPECT_NEAR(double(peaks.bucketCount()), 1200, 1);

    const int e = c.edgeBuckets;
    EXPECT_LT(loudest(peaks, 400 + e, 600 - e), 33) << "the gap is silent";
    EXPECT_GT(level(peaks, 399 - e), 3000) << "the tone lasts up to the gap";
    EXPECT_GT(level(peaks, 600 + e), 3000) << "and starts again after it";
    const int quiet = loudest(peaks, 0, 390);
    const int loud = loudest(peaks, 910, 1190);
    EXPECT_NEAR(quiet, 0.2 * 32767, 0.02 * 32767);
    EXPECT_NEAR(loud, 0.8 * 32767, 0.04 * 32767);
    EXPECT_GT(loud, 3 * loudest(peaks, 0, 900 - e));
}

TEST_P(PeaksOfGap, ManyRangesGiveTheSamePeaksAsOne) {
    const GapCase c = GetParam();
    PeaksOutcome one = buildPeaks(c.file, 1);
    PeaksOutcome many = buildPeaks(c.file, 3, 0.7); // 17 ranges whose edges fall inside the tone and the gap
    ASSERT_EQ(one.status, PeaksOutcome::Status::Done) << one.error;
    ASSERT_EQ(many.status, PeaksOutcome::Status::Done) << many.error;
    ASSERT_EQ(many.peaks.bucketCount(), one.peaks.bucketCount());
    for (int64_t b = 0; b < one.peaks.bucketCount(); ++b)
        ASSERT_EQ(level(many.peaks, b), level(one.peaks, b)) << "bucket " << b;
    EXPECT_EQ(many.peaks.values, one.peaks.values);
}

INSTANTIATE_TEST_SUITE_P(Peaks, PeaksOfGap, testing::Values(GapCase{"gap.flac", 0}, GapCase{"gap.mp3", 3}),
                         [](const auto& info) { return testNameOf(info.param.file); });

TEST(Peaks, BucketsSeenWhileBuildingAreAlreadyFinal) {
    PeaksBuilder builder(mediaFile("gap.mp3"));
    ASSERT_FALSE(builder.open());
    builder.prepare(builder.defaultSamplesPerBucket());
    const std::shared_ptr<const PeakBuckets> live = builder.buckets();
    std::atomic<bool> building{true};
    std::vector<std::pair<int64_t, int16_t>> seen; // bucket, its max on channel 0
    std::thread reader([&] {
        while (building)
            for (const PeakBuckets::Span& span : live->knownSpans())
                for (int64_t b = span.begin; b < span.end; b += 7)
                    seen.emplace_back(b, live->bucket(b)[1]);
    });
    PeaksOutcome outcome = builder.build(2, 0.5);
    building = false;
    reader.join();
    ASSERT_EQ(outcome.status, PeaksOutcome::Status::Done) << outcome.error;
    for (const auto& [bucket, max] : seen)
        ASSERT_EQ(max, outcome.peaks.values[size_t(bucket * 4 + 1)]) << "bucket " << bucket;
}

TEST(Peaks, ReducedBucketsKeepTheExtremes) {
    Peaks peaks{{8000, 1, 10}, {-1, 1, -5, 2, -3, 9, -2, 2, -7, 0}};
    Peaks half = peaks.reduced(2);
    EXPECT_EQ(half.format.samplesPerBucket, 20);
    EXPECT_EQ(half.values, (std::vector<int16_t>{-5, 2, -3, 9, -7, 0}));
}

TEST(Peaks, WaveformDatReadsBackAndRefusesWhatIsNotOne) {
    Peaks peaks{{44100, 2, 441}, {-100, 200, -32768, 32767, 0, 0, -1, 1}};
    const std::string bytes = waveformDatBytes(peaks);
    ASSERT_EQ(bytes.size(), 24u + 8 * 2);
    std::string error;
    std::optional<Peaks> back = readWaveformDat(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->format.sampleRate, 44100);
    EXPECT_EQ(back->format.channels, 2);
    EXPECT_EQ(back->format.samplesPerBucket, 441);
    EXPECT_EQ(back->values, peaks.values);

    std::string otherVersion = bytes;
    otherVersion[0] = 1;
    std::string noChannels = bytes;
    noChannels[20] = 0;
    for (const std::string& bad : {bytes.substr(0, 10), bytes.substr(0, bytes.size() - 1), bytes + "x",
                                   otherVersion, noChannels})
        EXPECT_FALSE(readWaveformDat(bad, error)) << bad.size();
}

TEST(Peaks, CancelStopsPromptly) {
    PeaksBuilder builder(mediaFile("long10min.mp3"));
    ASSERT_FALSE(builder.open());
    builder.prepare(builder.defaultSamplesPerBucket());
    PeaksOutcome outcome;
    std::thread worker([&] { outcome = builder.build(2); });
    while (builder.progress() < 0.01)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto asked = std::chrono::steady_clock::now();
    builder.cancel();
    worker.join();
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(outcome.status, PeaksOutcome::Status::Cancelled);
    EXPECT_LT(builder.progress(), 0.9);
    EXPECT_LT(waited, std::chrono::milliseconds(500)); // one packet's decode, even under sanitizers
}

TEST(Peaks, FilesWithoutAudioFailWithAReasonAndBrokenOnesDoNotCrash) {
    for (const char* file : {"empty.mp3", "random.mp3", "cover.png"}) {
        PeaksBuilder builder(mediaFile(file));
        StepError error = builder.open();
        EXPECT_TRUE(error) << file;
        EXPECT_FALSE(error.reason.empty()) << file;
    }
    PeaksOutcome truncated = buildPeaks("truncated.mp3", 2);
    EXPECT_EQ(truncated.status, PeaksOutcome::Status::Done) << truncated.error;
}

// A damaged Info or Xing frame count claims 0x7FFFFFFF frames (about 20 months) for 5 s of
// audio. The peaks come from the audio really decoded: the 5 s at the ordinary resolution,
// the same in one range and in many, and no memory sized from the claim.
TEST(Peaks, AClaimedLengthFromADamagedHeaderIsNeitherTrustedNorAllocated) {
    for (const char* file : {"huge-info.mp3", "huge-xing.mp3"}) {
        PeaksBuilder builder(mediaFile(file));
        ASSERT_FALSE(builder.open()) << file;
        EXPECT_LT(builder.estimatedSamples(), int64_t(3600) * 44100) << file << ": at most what the file's size holds";
        EXPECT_EQ(builder.defaultSamplesPerBucket(), 441) << file;
        PeaksOutcome many = buildPeaks(file, 3);
        PeaksOutcome one = buildPeaks(file, 1);
        ASSERT_EQ(many.status, PeaksOutcome::Status::Done) << file << ": " << many.error;
        ASSERT_EQ(one.status, PeaksOutcome::Status::Done) << file << ": " << one.error;
        EXPECT_NEAR(double(one.peaks.bucketCount()), 500, 3) << file;
        EXPECT_EQ(many.peaks.values, one.peaks.values) << file;
        EXPECT_GT(loudest(one.peaks, 0, one.peaks.bucketCount()), 3000) << file;
    }
}

// A forward jump of the time stamps is a gap to show when it is no longer than the stream so
// far; a larger one (ten hours after 5 s) would fill memory with silence, so the audio after it
// follows on. Every range judges a jump alike. (Matroska's millisecond stamps place a seek's
// first frame within a few samples only, so the ranges' buckets are compared by count.)
TEST(Peaks, TimeStampJumpsAreFollowedOnlyAsFarAsTheStreamSoFar) {
    for (auto [file, seconds] : {std::pair{"gap2s.mka", 12}, {"jump10h.mka", 10}}) {
        PeaksOutcome one = buildPeaks(file, 1);
        PeaksOutcome many = buildPeaks(file, 3, 0.7);
        ASSERT_EQ(one.status, PeaksOutcome::Status::Done) << file << ": " << one.error;
        ASSERT_EQ(many.status, PeaksOutcome::Status::Done) << file << ": " << many.error;
        EXPECT_NEAR(double(one.peaks.bucketCount()), seconds * 100, 2) << file;
        EXPECT_EQ(many.peaks.bucketCount(), one.peaks.bucketCount()) << file;
        const bool followed = seconds == 12;
        for (const Peaks* peaks : {&one.peaks, &many.peaks})
            EXPECT_EQ(loudest(*peaks, 510, 690) < 33, followed) << file << ": silent only where a gap was followed";
    }
}
