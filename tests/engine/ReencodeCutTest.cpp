// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts that decode and encode to MP3: the window is exact to the sample.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineTestSupport.h"
#include "engine/cut/Transcoder.h"

namespace {

struct ReencodedCut {
    const char* input;
    double start, span;
    double sourceStart; // where the window starts in the decoded source
    int rate, channels;
    long tolerance; // samples; Matroska stamps packets to the millisecond
};

void PrintTo(const ReencodedCut& c, std::ostream* os) {
    *os << c.input << " from " << c.start << " s for " << c.span << " s";
}

class ReencodeCut : public testing::TestWithParam<ReencodedCut> {};

} // namespace

TEST_P(ReencodeCut, WritesExactlyTheWindow) {
    const ReencodedCut& c = GetParam();
    ScratchDir dir;
    const std::string output = dir.path("cut.mp3");
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {mediaFile(c.input)}, .output = output, .reEncode = true, .startSeconds = c.start,
                      .spanSeconds = c.span, .bitRate = 192000, .sampleRate = c.rate, .channels = c.channels});
    runConversion(ctx);
    ASSERT_EQ(ctx->fileStatus[0].load(), kStatusConverted);
    EXPECT_EQ(ctx->currentIndex.load(), 1);
    EXPECT_EQ(probeText("-show_entries stream=codec_name,sample_rate,channels -of csv=p=0", output),
              "mp3," + std::to_string(c.rate) + "," + std::to_string(c.channels) + "\n");

    const DecodedAudio out = decodeAudio(output);
    EXPECT_NEAR(double(out.samples.size()), c.span * c.rate, 2.0);
    const DecodedAudio source = decodeAudio(mediaFile(c.input), "-ar " + std::to_string(c.rate));
    const long expected = std::lround(c.sourceStart * c.rate);
    const long lag = bestLag(source, out, 2048, 4096, expected - 200, expected + 200);
    EXPECT_NEAR(lag, expected, c.tolerance);
    // The first frame after the seek decodes as cleanly as the rest (MP3 and AAC frames lean on
    // the frames before them).
    const DecodedAudio silence{c.rate, std::vector<float>(4096, 0.0f)};
    const double power = lagError(source, silence, 0, 4096, lag + 2048); // mean square of the source
    const double head = lagError(source, out, 0, 1024, lag), body = lagError(source, out, 2048, 4096, lag);
    EXPECT_LT(head, std::max(4 * body, power / 1000));
}

INSTANTIATE_TEST_SUITE_P(Files, ReencodeCut,
                         testing::Values(ReencodedCut{"stereo44.wav", 2.5, 3, 2.5, 44100, 2, 2},
                                         ReencodedCut{"wav-named.MP3", 0, 4, 0, 44100, 2, 2},
                                         ReencodedCut{"offset.mka", 4.25, 2, 4.25, 44100, 2, 23},
                                         ReencodedCut{"aac-named.mp3", 1, 3, 1, 22050, 1, 2},
                                         ReencodedCut{"cbr.mp3", 5.5, 2, 5.5, 44100, 2, 2}),
                         [](const auto& info) { return testNameOf(info.param.input); });
