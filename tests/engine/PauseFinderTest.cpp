// SPDX-License-Identifier: GPL-3.0-or-later
// Pauses found by probing a file and from its peaks are the same samples, in the middles of the
// pauses, whatever the codec.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/peaks/PauseFinder.h"
#include "engine/peaks/PeaksBuilder.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Tones of two seconds, each a little higher, with a second of silence between them (pauses at
// 2-3 s, 5-6 s, 8-9 s), then a 0.3 s gap at 10.2 s: a breath, no pause.
std::string fourTones(const char* extension, const char* codec) {
    return madeMedia(std::string("pauses.") + extension,
                     std::string("ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='0.5*sin(2*PI*(440+110*floor(t/3))*t)"
                                 "*lt(mod(t,3),2)*(1-between(t,10.2,10.5))|0.4*sin(2*PI*330*t)*lt(mod(t,3),2)"
                                 "*(1-between(t,10.2,10.5))':s=44100:d=11.5\" ") +
                         codec + " {out}",
                     "");
}

Peaks peaksOf(const std::string& path) {
    PeaksBuilder builder(path);
    EXPECT_FALSE(builder.open());
    builder.prepare(builder.defaultSamplesPerBucket());
    return builder.build().peaks;
}

} // namespace

TEST(PauseFinder, ProbesAndPeaksFindTheMiddlesOfThePauses) {
    const std::atomic<bool> running{false};
    PauseSettings settings;
    settings.minPartSeconds = 1;
    for (auto [extension, codec] : {std::pair{"mp3", "-c:a libmp3lame -b:a 128k"}, {"flac", "-c:a flac"}, {"wav", ""}}) {
        SCOPED_TRACE(extension);
        const std::string path = fourTones(extension, codec);
        ASSERT_FALSE(path.empty());
        const PauseSearch probed = findPausesInFile(path, settings, running);
        ASSERT_EQ(probed.status, PauseSearch::Status::Done) << probed.error;
        ASSERT_EQ(probed.points.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(double(probed.points[size_t(i)]) / probed.sampleRate, 2.5 + 3 * i, 0.010);
        const PauseSearch fromPeaks = findPauses(path, peaksOf(path), settings, running);
        EXPECT_EQ(fromPeaks.points, probed.points);
    }
}

TEST(PauseFinder, ThresholdPauseAndPartLengthsDecide) {
    const std::atomic<bool> running{false};
    const std::string path = fourTones("flac", "-c:a flac");
    struct Case {
        double thresholdDb, minPause, minPart;
        size_t points;
    };
    const Case cases[] = {
        {-40, 0.8, 1, 3},   // the three pauses
        {-40, 0.25, 0.1, 4}, // the breath too (searched from the peaks: too short to probe)
        {-40, 1.2, 1, 0},   // no pause that long
        {-40, 0.8, 4, 1},   // parts of 4 s: only the middle pause leaves two
        {0, 0.8, 1, 0},     // everything is quiet below full scale: no sound between pauses
    };
    for (const Case& c : cases) {
        const PauseSearch found = findPausesInFile(path, {c.thresholdDb, c.minPause, c.minPart}, running);
        EXPECT_EQ(found.status, PauseSearch::Status::Done);
        EXPECT_EQ(found.points.size(), c.points) << c.thresholdDb << " " << c.minPause << " " << c.minPart;
    }
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(findPausesInFile(path, {}, cancelled).status, PauseSearch::Status::Cancelled);
    EXPECT_EQ(findPausesInFile(mediaFile("random.mp3"), {}, running).status, PauseSearch::Status::Failed);
}
