// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli peaks, run in-process on the gap fixture (silence from 4 s to 6 s, loud from 9 s).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "engine/peaks/WaveformDataFile.h"


namespace {

// A header field of the JSON, -1 when missing.
long jsonField(const std::string& json, const std::string& name) {
    std::smatch m;
    // The quotes around the name make it match a whole key, and the first match in the text wins.
    // A real value of -1 can't be told from a missing field.
    if (!std::regex_search(json, m, std::regex("\"" + name + "\":(-?[0-9]+)")))
        return -1;
    return std::stol(m[1]);
}

// Takes the integers between the data key's bracket and the next closing one. A missing bracket
// gives an empty vector, so a caller must check the size before indexing.
std::vector<int> jsonData(const std::string& json) {
    std::vector<int> values;
    const size_t open = json.find("\"data\":[");
    const size_t close = json.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return values;
    // The 8 is the length of the searched key with its quotes, colon and bracket, so the list
    // starts at the first number.
    std::istringstream list(json.substr(open + 8, close - open - 8));
    for (std::string item; std::getline(list, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

class PeaksCli : public CliFolderTest {
protected:
    // Each call replaces the text of both streams, so out and err always show the latest run
    // alone.
    int run(const std::vector<std::string>& words, std::function<bool()> interrupted = {}) {
        CliResult result = runCommand(words, std::move(interrupted));
        out.str(result.out);
        err.str(result.err);
        return result.status;
    }

    std::ostringstream out, err;
};

} // namespace

TEST_F(PeaksCli, JsonOnStdoutShowsTheGap) {
    ASSERT_EQ(run({"peaks", media("gap.flac"), "--pixels-per-second", "10"}), 0) << err.str();
    const std::string json = out.str();
    EXPECT_EQ(jsonField(json, "version"), 2);
    EXPECT_EQ(jsonField(json, "channels"), 2);
    EXPECT_EQ(jsonField(json, "sample_rate"), 44100);
    // 44100 samples a second over 10 pixels a second gives 4410, and 12 s of audio then makes 120
    // pixels.
    EXPECT_EQ(jsonField(json, "samples_per_pixel"), 4410);
    EXPECT_EQ(jsonField(json, "bits"), 16);
    EXPECT_EQ(jsonField(json, "length"), 120);
    const std::vector<int> data = jsonData(json);
    ASSERT_EQ(data.size(), 120u * 4);
    // A pixel holds a minimum and a maximum for each of two channels. Negating the minimums gives
    // the peak size over both: -5, 7, -9, 3 gives 9.
    auto level = [&](int pixel) { return std::max({-data[4 * pixel], data[4 * pixel + 1], -data[4 * pixel + 2], data[4 * pixel + 3]}); };
    // At 10 pixels a second, pixel 40 starts at 4.0 s and pixel 59 ends at 6.0 s, so both edges of
    // the silence are covered.
    for (int pixel : {40, 45, 59})
        EXPECT_EQ(level(pixel), 0) << pixel;
    EXPECT_NEAR(level(20), 0.2 * 32767, 200);
    EXPECT_NEAR(level(100), 0.8 * 32767, 300);
}

TEST_F(PeaksCli, DatFileAtAGivenWidthReadsBack) {
    const std::string dat = (dir / "gap.dat").string();
    ASSERT_EQ(run({"peaks", media("gap.mp3"), "--width", "300", "-o", dat}), 0) << err.str();
    EXPECT_EQ(out.str(), dat + "\n");
    std::ifstream file(dat, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<Peaks> peaks = readWaveformDat(bytes, error);
    ASSERT_TRUE(peaks) << error;
    EXPECT_EQ(peaks->format.sampleRate, 44100);
    EXPECT_EQ(peaks->format.channels, 2);
    EXPECT_LE(peaks->bucketCount(), 300);
    EXPECT_GE(peaks->bucketCount(), 290);
    // 12 s is 529200 samples, or 1764 a bucket at 300 buckets. The product may miss the full
    // length by two such buckets.
    EXPECT_NEAR(double(peaks->format.samplesPerBucket) * double(peaks->bucketCount()), 12 * 44100, 2 * 1764);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no partial file left";
}

TEST_F(PeaksCli, UsageErrorsAndRefusalsExitWithTwoAndWriteNothing) {
    const std::string json = (dir / "x.json").string();
    const std::string file = media("gap.flac");
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"peaks"},
             {"peaks", file, file},
             {"peaks", file, "--width", "0"},
             {"peaks", file, "--width", "10", "--pixels-per-second", "10"},
             {"peaks", file, "-o", (dir / "x.txt").string()},
             {"peaks", file, "-o", (dir / "missing" / "x.json").string()},
             {"peaks", media("no-such-file.mp3"), "-o", json},
             {"peaks", media("video.m4a"), "-o", json},
         }) {
        EXPECT_EQ(run(words), 2) << words.back();
        EXPECT_NE(err.str(), "") << words.back();
    }
    // Checked after the whole loop, so a file left by any of the refused commands fails it.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(run({"peaks", "--help"}), 0);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(out.str().rfind("Usage: splicer-cli peaks", 0), 0u);
}

TEST_F(PeaksCli, CtrlCCancelsAndLeavesNoFile) {
    const std::string json = (dir / "long.json").string();
    // The callback reports an interrupt every time it is asked. A cancelled run exits with 1,
    // unlike the 2 of a refusal.
    EXPECT_EQ(run({"peaks", media("long10min.mp3"), "-o", json}, [] { return true; }), 1);
    EXPECT_NE(err.str().find("cancelled"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

// The frame count of the file's Info header claims 20 months: the width still goes to its 5 s.
TEST_F(PeaksCli, WidthSpreadsOverTheAudioDecodedNotTheLengthAHeaderClaims) {
    ASSERT_EQ(run({"peaks", media("huge-info.mp3"), "--width", "800"}), 0) << err.str();
    const std::string json = out.str();
    const long length = jsonField(json, "length");
    // Spread over the claimed 20 months, each of 800 pixels would last many hours and the 5 s
    // would fill just one.
    EXPECT_GE(length, 400);
    EXPECT_LE(length, 800);
    EXPECT_NEAR(double(jsonField(json, "samples_per_pixel")) * double(length), 5 * 44100, 2 * 1152);
}
