// SPDX-License-Identifier: GPL-3.0-or-later
// The preview player's decoder on its own: how much PCM it yields from a position, where
// positions count from, and what it refuses.
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "player/PreviewDecoder.h"
#include "tests/waveform/WaveformTestSupport.h"

namespace {

const PcmFormat kStereo44{44100, 2, AV_SAMPLE_FMT_S16};

std::unique_ptr<PreviewDecoder> openMedia(const char* name, std::string& error)
{
    return PreviewDecoder::open(QFile::encodeName(mediaPath(name)).toStdString(), error);
}

// Seconds of PCM readPcm yields until the end; -1 when decoding fails.
double secondsToTheEnd(PreviewDecoder& decoder)
{
    std::vector<uint8_t> pcm;
    std::string error;
    int64_t frames = 0;
    PreviewDecoder::Status status;
    while ((status = decoder.readPcm(pcm, error)) == PreviewDecoder::Status::Ok) {
        EXPECT_FALSE(pcm.empty());
        frames += int64_t(pcm.size()) / decoder.outputFormat().bytesPerFrame();
    }
    if (status == PreviewDecoder::Status::Error) {
        ADD_FAILURE() << error;
        return -1;
    }
    return double(frames) / decoder.outputFormat().sampleRate;
}

} // namespace

// What is left to hear after a seek, converted to 44.1 kHz stereo. offset.mka's time line
// starts at 1.2 s: positions count from the stream's start, not from zero.
TEST(PreviewDecoder, PcmLeftAfterASeek)
{
    const struct { const char* file; double seek, left, tolerance; } cases[] = {
        {"stereo44.wav", 0, 10, 0.001},
        {"stereo44.wav", 4, 6, 0.001},
        {"mono22.wav", 2.5, 3.5, 0.002},
        {"tone.flac", 3, 5, 0.002},
        {"offset.mka", 0, 10, 0.002},
        {"offset.mka", 4, 6, 0.002},
        {"cbr.mp3", 4, 6, 0.06},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " from " << c.seek << " s");
        std::string error;
        auto decoder = openMedia(c.file, error);
        ASSERT_TRUE(decoder) << error;
        ASSERT_TRUE(decoder->setOutputFormat(kStereo44, error)) << error;
        ASSERT_TRUE(decoder->seek(c.seek, error)) << error;
        EXPECT_NEAR(secondsToTheEnd(*decoder), c.left, c.tolerance);
    }
}

TEST(PreviewDecoder, EndStaysEndUntilASeekStartsOver)
{
    std::string error;
    auto decoder = openMedia("short1s.wav", error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_NEAR(decoder->duration(), 1.5, 0.001);
    ASSERT_TRUE(decoder->setOutputFormat(kStereo44, error)) << error;
    EXPECT_NEAR(secondsToTheEnd(*decoder), 1.5, 0.001);

    std::vector<uint8_t> pcm{1, 2, 3};
    EXPECT_EQ(decoder->readPcm(pcm, error), PreviewDecoder::Status::EndOfFile);
    EXPECT_TRUE(pcm.empty());

    ASSERT_TRUE(decoder->seek(1.0, error)) << error;
    EXPECT_NEAR(secondsToTheEnd(*decoder), 0.5, 0.001);
}

TEST(PreviewDecoder, RefusesWhatItCannotPlayOrProduce)
{
    std::string error;
    for (const char* name : {"does-not-exist.mp3", "empty.mp3"}) {
        error.clear();
        EXPECT_FALSE(openMedia(name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }

    auto decoder = openMedia("stereo44.wav", error);
    ASSERT_TRUE(decoder) << error;
    std::vector<uint8_t> pcm;
    error.clear();
    EXPECT_EQ(decoder->readPcm(pcm, error), PreviewDecoder::Status::Error); // no output format yet
    EXPECT_FALSE(error.empty());

    for (const PcmFormat& unusable : {PcmFormat{44100, 2, AV_SAMPLE_FMT_S16P}, PcmFormat{0, 2, AV_SAMPLE_FMT_S16},
                                      PcmFormat{44100, 0, AV_SAMPLE_FMT_S16}, PcmFormat{44100, 2, AV_SAMPLE_FMT_NONE}}) {
        error.clear();
        EXPECT_FALSE(decoder->setOutputFormat(unusable, error));
        EXPECT_FALSE(error.empty());
    }
}
