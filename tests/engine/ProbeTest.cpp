// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}
#include "tests/engine/EngineTestSupport.h"
#include "engine/probe/MediaProbe.h"

namespace {

// Runs the media probe on fixture files and checks its return code and what it leaves in the
// ConversionContext: codec flags, audio parameters and duration. The path goes in through
// ctx->probePath and the results come back in the same context, which the helper and the tests
// each fetch with conversionContext(). Values from an earlier probe therefore stay until something
// overwrites them, so some tests preset fields to make a stale value show.
int probe(const std::string& path) {
    ConversionContext* ctx = conversionContext();
    ctx->probePath = path;
    return probeMedia(ctx);
}

struct Mislabel {
    const char* file;
    uint8_t aac, mp2, pcm, flac;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Mislabel; failures then show the file name instead of raw bytes.
void PrintTo(const Mislabel& c, std::ostream* os) {
    *os << c.file;
}

class ProbeFlags : public testing::TestWithParam<Mislabel> {};

} // namespace

TEST_P(ProbeFlags, NamesTheCodecHiddenUnderAnMp3Name) {
    const Mislabel& c = GetParam();
    ConversionContext* ctx = conversionContext();
    ctx->mp3HoldsAac = ctx->mp3HoldsMp2 = ctx->mp3HoldsPcm = ctx->mp3HoldsFlac = 1; // a previous probe's
    ASSERT_EQ(probe(mediaFile(c.file)), 0);
    EXPECT_EQ(ctx->mp3HoldsAac, c.aac);
    EXPECT_EQ(ctx->mp3HoldsMp2, c.mp2);
    EXPECT_EQ(ctx->mp3HoldsPcm, c.pcm);
    EXPECT_EQ(ctx->mp3HoldsFlac, c.flac);
    EXPECT_GT(ctx->probedDuration, 0);
    EXPECT_EQ(ctx->probedStartOffset, 0);
}

// tone.flac expects 0 where flac-named.mp3 expects 1: a flag marks a mismatch between name and
// content, not the codec as such.
INSTANTIATE_TEST_SUITE_P(Files, ProbeFlags,
                         testing::Values(Mislabel{"wav-named.MP3", 0, 0, 1, 0}, Mislabel{"aac-named.mp3", 1, 0, 0, 0},
                                         Mislabel{"mp2-named.mp3", 0, 1, 0, 0}, Mislabel{"flac-named.mp3", 0, 0, 0, 1},
                                         Mislabel{"cbr.mp3", 0, 0, 0, 0}, Mislabel{"tone.m4a", 0, 0, 0, 0},
                                         Mislabel{"tone.flac", 0, 0, 0, 0}),
                         [](const auto& info) { return testNameOf(info.param.file); });

TEST(Probe, ReportsAudioParametersAndDuration) {
    ConversionContext* ctx = conversionContext();
    ASSERT_EQ(probe(mediaFile("cbr.mp3")), 0);
    EXPECT_EQ(ctx->audioSampleRate, 44100);
    EXPECT_EQ(ctx->audioChannels, 2);
    EXPECT_EQ(ctx->audioBitRate, 128000);
    // The duration is in microseconds, so 9.9 to 10.1 s passes.
    EXPECT_NEAR(ctx->probedDuration / 1e6, 10.0, 0.1);

    ASSERT_EQ(probe(mediaFile("mono22.wav")), 0);
    EXPECT_EQ(ctx->audioSampleRate, 22050);
    EXPECT_EQ(ctx->audioChannels, 1);
}

TEST(Probe, AcceptsAnMp3WithCoverPicture) {
    EXPECT_EQ(probe(mediaFile("tagged.mp3")), 0);
}

TEST(Probe, RefusesVideoButStillReportsItsAudio) {
    ConversionContext* ctx = conversionContext();
    // Cleared first, so that the 44100 below can only come from this refused probe.
    ctx->audioSampleRate = 0;
    EXPECT_EQ(probe(mediaFile("video.m4a")), -1);
    EXPECT_EQ(ctx->audioSampleRate, 44100);
    EXPECT_EQ(ctx->audioChannels, 2);
}

TEST(Probe, RefusesAFileWithoutAudio) {
    EXPECT_EQ(probe(mediaFile("cover.png")), -1);
}

TEST(Probe, UnopenableFileLeavesThePreviousValues) {
    ConversionContext* ctx = conversionContext();
    // Puts known values, 22050 and 1, in the context for the failed probe to leave alone.
    ASSERT_EQ(probe(mediaFile("mono22.wav")), 0);
    EXPECT_EQ(probe(mediaFile("does-not-exist.mp3")), -1);
    EXPECT_EQ(ctx->audioSampleRate, 22050);
    EXPECT_EQ(ctx->audioChannels, 1);
}
