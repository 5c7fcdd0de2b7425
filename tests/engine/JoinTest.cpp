// SPDX-License-Identifier: GPL-3.0-or-later
// Joins: one encoder for the whole output, nothing lost at the junctions, one time line.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/EngineTestSupport.h"
#include "engine/cut/Transcoder.h"

namespace {

void runJoin(const std::vector<std::string>& names, const std::string& output) {
    EngineJob plan{.inputs = {}, .output = output, .join = true, .reEncode = true, .joinTotalSeconds = 24};
    for (const std::string& name : names)
        plan.inputs.push_back(mediaFile(name));
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, plan);
    runConversion(ctx);
    ASSERT_EQ(statusesOf(ctx, int(names.size())), std::vector<int>(names.size(), kStatusConverted));
}

} // namespace

TEST(Join, DifferingRatesAndChannelsMakeOneStreamAsLongAsTheirSum) {
    ScratchDir dir;
    const std::vector<std::string> inputs = {"cbr.mp3", "tone.flac", "mono22.wav"};
    const std::string output = dir.path("join.mp3");
    runJoin(inputs, output);
    EXPECT_EQ(probeText("-show_entries stream=codec_type,codec_name,sample_rate,channels,bit_rate -of csv=p=0",
                        output),
              "mp3,audio,44100,2,128000\n");
    double sum = 0;
    for (const std::string& name : inputs)
        sum += decodeAudio(mediaFile(name)).seconds();
    EXPECT_NEAR(decodeAudio(output).seconds(), sum, 0.03);
}

TEST(Join, TimeStampsStartAtZeroAndRiseStrictly) {
    ScratchDir dir;
    const std::string output = dir.path("join.mka"); // a container that keeps time stamps
    runJoin({"mono22.wav", "cbr.mp3", "tone.m4a"}, output);
    std::istringstream lines(probeText("-select_streams a -show_entries packet=pts -of csv=p=0", output));
    std::vector<long long> pts;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) // side data of the last packet makes a section of its own
            pts.push_back(std::stoll(line));
    }
    ASSERT_GT(pts.size(), 100u);
    EXPECT_EQ(pts.front(), 0);
    for (size_t k = 1; k < pts.size(); ++k)
        ASSERT_GT(pts[k], pts[k - 1]) << "at packet " << k;
    EXPECT_EQ(probeText("-show_entries stream=codec_type -of csv=p=0", output), "audio\n");
}

// The first file's cover goes into the tag; no picture is decoded as audio.
TEST(Join, CoverPicturesAreNotAudioAndTheFirstOneIsKept) {
    ScratchDir dir;
    const std::string output = dir.path("join.mp3");
    runJoin({"tagged.mp3", "cbr.mp3"}, output);
    EXPECT_EQ(probeText("-show_entries stream=codec_type:stream_disposition=attached_pic -of csv=p=0", output),
              "audio,0\nvideo,1\n");
    EXPECT_NEAR(decodeAudio(output).seconds(), 20.0, 0.03);
}

// The engine itself holds a lossless join to one format: a file that differs fails the run
// rather than being converted into the first one's format.
TEST(Join, ALosslessJoinFailsAtAFileOfAnotherFormat) {
    ScratchDir dir;
    const std::string output = dir.path("join.flac");
    EngineJob plan{.inputs = {mediaFile("long60s.flac"), mediaFile("tone.flac")}, .output = output, .join = true};
    plan.losslessJoin = true;
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, plan);
    runConversion(ctx);
    EXPECT_EQ(statusesOf(ctx, 2), (std::vector<int>{kStatusConverted, kStatusFailed}));
}
