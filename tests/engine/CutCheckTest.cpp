// SPDX-License-Identifier: GPL-3.0-or-later
// The check every exact cut passes before "done": the written file, decoded as a player decodes
// it, against the span's count from the marks and the source's samples at both ends; and what a
// run does with a cut that fails it.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/cut/CutCheck.h"
#include "engine/cut/EngineNote.h"
#include "engine/cut/Transcoder.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Samples [first, last) of a WAV, cut sample-exactly by the ffmpeg command line.
std::string samplesOf(const std::string& wav, long first, long last, const std::string& output) {
    commandOutput("ffmpeg -v error -nostdin -y -i '" + wav + "' -af atrim=start_sample=" + std::to_string(first) +
                  ":end_sample=" + std::to_string(last) + " -c:a pcm_s16le '" + output + "'");
    return output;
}

TEST(CutCheck, TellsOneSampleTooFewTooManyOrShifted) {
    const std::string source = mediaFile("stereo44.wav");
    ScratchDir dir;
    auto check = [&](long first, long last) {
        const std::string written = samplesOf(source, first, last, dir.path(std::to_string(first) + "-" +
                                                                              std::to_string(last) + ".wav"));
        return checkCut({written, source, MarkTime::fromMs(1000), MarkTime::fromMs(2000), nullptr});
    };
    const CutVerdict exact = check(44100, 88200);
    EXPECT_TRUE(exact.passed()) << exact.failure.reason;
    EXPECT_EQ(exact.asked, 44100);
    EXPECT_EQ(check(44100, 88199).played, 44099);
    EXPECT_FALSE(check(44100, 88199).passed());
    EXPECT_FALSE(check(44100, 88201).passed());
    const CutVerdict shifted = check(44101, 88201);
    EXPECT_FALSE(shifted.passed());
    EXPECT_NE(shifted.failure.reason.find("differs from the source at its start"), std::string::npos)
        << shifted.failure.reason;
}

// Puts a check that refuses every cut in place of the real one while it lives.
class RefusingCheck {
public:
    RefusingCheck() {
        setCutChecker([this](const CutCheckRequest& request) {
            ++calls;
            CutVerdict verdict = checkCut(request);
            verdict.failure = {AVERROR_INVALIDDATA, "refused by the test"};
            return verdict;
        });
    }
    ~RefusingCheck() { setCutChecker(nullptr); }
    int calls = 0;
};

struct Refused {
    const char* file;
    const char* extension;
};

class FailedCheck : public testing::TestWithParam<Refused> {};

// A cut that fails its check is made again from whole packets, which keep the whole span, and
// the report says why and how far the packets reach past the marks.
TEST_P(FailedCheck, IsCutAgainFromWholePacketsAndSaidSo) {
    const Refused& c = GetParam();
    RefusingCheck refusing;
    ScratchDir dir;
    const std::string output = dir.path(std::string("cut.") + c.extension);
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, {.inputs = {mediaFile(c.file)}, .output = output, .startSeconds = 2.0, .spanSeconds = 3.5});
    runConversion(ctx);
    EXPECT_EQ(ctx->fileStatus[0].load(), kStatusConverted);
    EXPECT_EQ(refusing.calls, 1);
    const std::string note = lastRunNote();
    EXPECT_EQ(note.rfind("the exact cut did not pass its check (refused by the test); cut to whole packets: starts ", 0),
              0u)
        << note;
    EXPECT_EQ(note.find("late,"), std::string::npos) << "the packets start after the mark: " << note;
    EXPECT_EQ(note.find("early", note.find("ends")), std::string::npos) << "the packets end before the mark: " << note;
    EXPECT_GE(decodeAudio(output).seconds(), 3.5);
}

INSTANTIATE_TEST_SUITE_P(Methods, FailedCheck,
                         testing::Values(Refused{"tone.flac", "flac"}, Refused{"cbr.mp3", "mp3"},
                                         Refused{"tagged.opus", "opus"}),
                         [](const auto& info) { return std::string(info.param.extension); });

} // namespace
