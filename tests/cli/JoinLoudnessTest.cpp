// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli join --loudness: a quiet file whose loudness lies partly in short bursts (which the
// limiter must catch once raised) joined to a loud one whose peaks reach full scale. Each part
// of the joined file, cut at the known lengths, is measured on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "engine/loudness/LoudnessMeter.h"
#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

constexpr double kQuietSeconds = 8;

// About -30 LUFS, its true peak -8 dBTP: raised to -16 LUFS the bursts would reach +6 dBTP.
std::string quietFile() {
    return madeMedia("loudness-quiet.wav",
                     "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc="
                     "0.02*sin(2*PI*440*t)+0.015*sin(2*PI*1250*t)+0.35*sin(2*PI*3000*t)*lt(mod(t\\,2)\\,0.004)|"
                     "0.02*sin(2*PI*660*t)+0.015*sin(2*PI*880*t)+0.35*sin(2*PI*2500*t)*lt(mod(t\\,2)\\,0.004)"
                     ":s=44100:d=8\" -c:a pcm_s16le {out}",
                     "");
}

// About -11 LUFS with peaks near 0 dBFS.
std::string loudFile() {
    return madeMedia("loudness-loud.wav",
                     "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc="
                     "0.22*sin(2*PI*440*t)+0.18*sin(2*PI*1250*t)+0.55*sin(2*PI*5000*t)*lt(mod(t\\,1.5)\\,0.02)|"
                     "0.22*sin(2*PI*660*t)+0.18*sin(2*PI*880*t)+0.55*sin(2*PI*4000*t)*lt(mod(t\\,1.5)\\,0.02)"
                     ":s=44100:d=6\" -c:a pcm_s16le {out}",
                     "");
}

LoudnessFigures measured(const std::string& path) {
    LoudnessMeter meter(path);
    EXPECT_FALSE(meter.measure()) << path;
    return meter.figures();
}

class JoinLoudness : public CliFolderTest {
protected:
    CliResult join(const std::string& target) {
        return runCommand({"join", quietFile(), loudFile(), "--out", dir.string(), "--loudness", target});
    }
    // A stretch of the joined file as WAV, decoded by the ffmpeg command line.
    std::string part(const std::string& joined, const std::string& name, const std::string& range) {
        const std::string out = (dir / name).string();
        commandOutput("ffmpeg -v error -nostdin -y -i '" + joined + "' " + range + " '" + out + "'");
        return out;
    }
};

} // namespace

// Stereo as the files are, and mixed down to one channel, which costs a stereo file 3 dB of
// loudness that its gain must make up.
TEST_F(JoinLoudness, EachPartComesToTheTargetUnderTheCeiling) {
    ASSERT_FALSE(quietFile().empty());
    ASSERT_FALSE(loudFile().empty());
    ASSERT_LT(measured(quietFile()).integratedLufs, -28);
    ASSERT_GT(measured(loudFile()).integratedLufs, -12);
    for (const char* channels : {"2", "1"}) {
        SCOPED_TRACE(std::string("channels ") + channels);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const CliResult r = runCommand({"join", quietFile(), loudFile(), "--out", dir.string(), "--loudness", "-16",
                                        "--channels", channels});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string joined = r.out.substr(0, r.out.find('\n'));
        EXPECT_LE(measured(joined).truePeakDbtp, -1.0);
        const std::string first = part(joined, "first.wav", "-t " + std::to_string(kQuietSeconds));
        const std::string second = part(joined, "second.wav", "-ss " + std::to_string(kQuietSeconds));
        EXPECT_NEAR(measured(first).integratedLufs, -16, 1);
        EXPECT_NEAR(measured(second).integratedLufs, -16, 1);
        // The report gives each file's gain: the quiet one raised (its bursts limited), the loud lowered.
        EXPECT_TRUE(std::regex_search(
            r.err, std::regex(R"(loudness-quiet\.wav: -[0-9.]+ LUFS, gain \+[12][0-9]\.[0-9] dB, peaks limited)")))
            << r.err;
        EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(loudness-loud\.wav: -[0-9.]+ LUFS, gain -[0-9]\.[0-9] dB)")))
            << r.err;
    }
}

TEST_F(JoinLoudness, RefusesATargetItCannotTakeAndWritesNothing) {
    for (const char* target : {"0.5", "6", "loud", "-16dB", "-200"}) {
        const CliResult r = join(target);
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_NE(r.err.find("--loudness"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir)) << target;
    }
}

TEST_F(JoinLoudness, AudiobookPresetReportsEachCheck) {
    const CliResult r = join("acx");
    ASSERT_EQ(r.status, 0) << r.err;
    const LoudnessFigures whole = measured(r.out.substr(0, r.out.find('\n')));
    EXPECT_LE(whole.truePeakDbtp, -3.0);
    EXPECT_GE(whole.rmsDb, -23.0);
    EXPECT_LE(whole.rmsDb, -18.0);
    // The generated tones fill every pause, so their noise floor fails: the report must say so.
    for (const char* line : {R"(audiobook check RMS: -(19|2[0-2])\.[0-9] dB \(-23 to -18 dB\) pass)",
                             R"(audiobook check peak: -[0-9.]+ dB \(at most -3 dB\) pass)",
                             R"(audiobook check noise floor: -[0-9.]+ dB \(at most -60 dB\) FAIL)"})
        EXPECT_TRUE(std::regex_search(r.err, std::regex(line))) << line << "\n" << r.err;
}

// The first file is measured (and measured again through the limiter) before anything of it is
// encoded: the progress moves during that, and Ctrl-C at its first step stops the join there.
TEST_F(JoinLoudness, ProgressMovesWhileMeasuringAndACancelThereLeavesNothing) {
    ASSERT_FALSE(quietFile().empty());
    std::ostringstream out, err;
    const std::regex moved(R"(Converting loudness-quiet\.wav [1-9][0-9]*% done)");
    CliIo io{out, err, false, [&] { return std::regex_search(err.str(), moved); }};
    const int status = runCli({"join", quietFile(), loudFile(), "--out", dir.string(), "--loudness", "podcast"}, io);
    EXPECT_EQ(status, 1) << err.str();
    EXPECT_NE(err.str().find("cancelled"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("loudness-loud.wav"), std::string::npos) << err.str(); // still on the first file
    EXPECT_TRUE(fs::is_empty(dir));
}
