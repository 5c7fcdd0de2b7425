// SPDX-License-Identifier: GPL-3.0-or-later
// splicer-cli loudness: its JSON lines, a file that cannot be read among others, and the gain
// tags it writes (read back by ffprobe, the audio decoded the same before and after).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "tests/cli/CliFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

const char* kFigureKeys[] = {"integrated_lufs", "range_lu",  "true_peak_dbtp",
                             "sample_peak_dbfs", "rms_db", "noise_floor_db"};

// One line of --json: the file and each figure (NAN for null); empty when the line does not
// have exactly the keys, in order, with numbers of two decimals.
std::map<std::string, double> parseLine(const std::string& line, std::string& file) {
    std::string pattern = R"re(^\{"file": "((?:[^"\\]|\\.)*)")re";
    for (const char* key : kFigureKeys)
        pattern += std::string(", \"") + key + R"(": (-?[0-9]+\.[0-9]{2}|null))";
    pattern += R"(\}$)";
    std::smatch match;
    if (!std::regex_match(line, match, std::regex(pattern)))
        return {};
    file = match[1];
    std::map<std::string, double> figures;
    for (size_t k = 0; k < std::size(kFigureKeys); ++k)
        figures[kFigureKeys[k]] = match[k + 2] == "null" ? NAN : std::stod(match[k + 2]);
    return figures;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A tag as ffprobe reads it, from the container or the stream (Ogg keeps them in the stream);
// keys compared without case.
std::string opusFile() {
    return madeMedia("loud-tone.opus", "ffmpeg -nostdin -y -i {in} -t 6 -c:a libopus -b:a 96k {out}",
                     mediaFile("stereo44.wav"));
}

class LoudnessCli : public CliFolderTest {
protected:
    // A copy in the test's folder, to be tagged.
    std::string copied(const std::string& source, const std::string& name) {
        const std::string path = (dir / name).string();
        fs::copy_file(source, path);
        return path;
    }
};

} // namespace

TEST_F(LoudnessCli, JsonLinesAndAFileThatCannotBeRead) {
    const std::string missing = (dir / "missing.mp3").string();
    const CliResult result = runCommand({"loudness", "--json", media("tone.flac"), missing, media("random.mp3"),
                                         media("silence200.flac")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(media("random.mp3")), std::string::npos) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    std::string file;
    std::map<std::string, double> tone = parseLine(lines[0], file);
    ASSERT_FALSE(tone.empty()) << lines[0];
    EXPECT_EQ(file, media("tone.flac"));
    EXPECT_GT(tone["integrated_lufs"], -20);
    EXPECT_LT(tone["integrated_lufs"], -5);
    EXPECT_LE(tone["sample_peak_dbfs"], tone["true_peak_dbtp"]);
    EXPECT_LT(tone["noise_floor_db"], tone["rms_db"] + 0.5);
    std::map<std::string, double> silence = parseLine(lines[1], file);
    ASSERT_FALSE(silence.empty()) << lines[1];
    EXPECT_TRUE(std::isnan(silence["integrated_lufs"])) << "-inf is null";
    EXPECT_TRUE(std::isnan(silence["true_peak_dbtp"]));
}

TEST_F(LoudnessCli, JsonEscapesTheFileName) {
    const std::string odd = copied(media("short1s.wav"), "say \"hi\"\\.wav");
    const CliResult result = runCommand({"loudness", "--json", odd});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string file;
    ASSERT_FALSE(parseLine(linesOf(result.out).at(0), file).empty()) << result.out;
    EXPECT_EQ(file, std::regex_replace(odd, std::regex(R"((["\\]))"), R"(\$1)"));
}

// Ctrl-C ends the measure under way and the command: no figures of part of a file.
TEST_F(LoudnessCli, CtrlCCancels) {
    const CliResult result = runCommand({"loudness", media("long60s.flac"), media("tone.flac")}, [] { return true; });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

struct TagCase {
    const char* name;
    std::string (*source)();
    const char* copyName;
    bool opus;
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class LoudnessTags : public LoudnessCli, public ::testing::WithParamInterface<TagCase> {};

// Tagged with its album of one other file: the track gain is the file's, the album gain the
// pair's; the audio decodes to the same samples; the source's own tags stay.
TEST_P(LoudnessTags, WritesGainsAndLeavesTheAudio) {
    const TagCase& c = GetParam();
    const std::string source = c.source();
    ASSERT_FALSE(source.empty());
    const std::string path = copied(source, c.copyName);
    const std::string other = copied(media("cbr.mp3"), "other.mp3");
    const InterleavedAudio before = decodeAllChannels(path);
    const CliResult result = runCommand({"loudness", "--json", "--write-tags", "--album", path, other});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string file;
    const double lufs = parseLine(linesOf(result.out).at(0), file)["integrated_lufs"];
    const double otherLufs = parseLine(linesOf(result.out).at(1), file)["integrated_lufs"];

    const InterleavedAudio after = decodeAllChannels(path);
    EXPECT_EQ(after.channels, before.channels);
    EXPECT_TRUE(after.samples == before.samples) << "the audio changed";
    if (c.opus) {
        EXPECT_NEAR(std::stod(tagOf(path, "R128_TRACK_GAIN")), (-23 - lufs) * 256, 2);
        const double album = std::stod(tagOf(path, "R128_ALBUM_GAIN")) / 256 ;
        EXPECT_GT(album, std::min(-23 - lufs, -23 - otherLufs) - 0.01);
        EXPECT_LT(album, std::max(-23 - lufs, -23 - otherLufs) + 0.01);
        EXPECT_EQ(tagOf(path, "REPLAYGAIN_TRACK_GAIN"), "") << "Opus takes R128 gains only";
        return;
    }
    const std::string gain = tagOf(path, "REPLAYGAIN_TRACK_GAIN");
    ASSERT_TRUE(std::regex_match(gain, std::regex(R"(-?[0-9]+\.[0-9]{2} dB)"))) << gain;
    EXPECT_NEAR(std::stod(gain), -18 - lufs, 0.011);
    const double peak = std::stod(tagOf(path, "REPLAYGAIN_TRACK_PEAK"));
    EXPECT_GT(peak, 0.1);
    EXPECT_LT(peak, 1.5);
    const double album = std::stod(tagOf(path, "REPLAYGAIN_ALBUM_GAIN"));
    EXPECT_EQ(tagOf(other, "REPLAYGAIN_ALBUM_GAIN"), tagOf(path, "REPLAYGAIN_ALBUM_GAIN"));
    EXPECT_GT(album, std::min(-18 - lufs, -18 - otherLufs) - 0.01);
    EXPECT_LT(album, std::max(-18 - lufs, -18 - otherLufs) + 0.01);
    EXPECT_GE(std::stod(tagOf(path, "REPLAYGAIN_ALBUM_PEAK")), peak);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LoudnessTags,
    ::testing::Values(TagCase{"mp3", [] { return media("tagged.mp3"); }, "a.mp3", false},
                      TagCase{"flac", [] { return media("tone.flac"); }, "a.flac", false},
                      TagCase{"vorbis", [] { return media("tone.ogg"); }, "a.ogg", false},
                      TagCase{"m4a", [] { return media("tone.m4a"); }, "a.m4a", false},
                      TagCase{"opus", opusFile, "a.opus", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The MP3's other frames (title, cover) and its ID3v2 version stay as they were.
TEST_F(LoudnessCli, Mp3KeepsItsOtherTags) {
    const std::string path = copied(media("tagged.mp3"), "a.mp3");
    ASSERT_EQ(runCommand({"loudness", "--write-tags", path}).status, 0);
    EXPECT_EQ(tagOf(path, "title"), "Test Title");
    EXPECT_EQ(probeText("-show_entries stream=codec_name -of default=nw=1:nk=1", path), "mp3\npng\n");
    const std::string bytes = bytesOf(path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("ID3\x03", 4));
}

// A WAV file takes no tags: nothing written, no copy left beside it; an album that lacks a file
// tags nothing either.
TEST_F(LoudnessCli, RefusedFilesAreLeftAlone) {
    const std::string wav = copied(media("short1s.wav"), "a.wav");
    const std::string mp3 = copied(media("cbr.mp3"), "b.mp3");
    const std::string wavBytes = bytesOf(wav), mp3Bytes = bytesOf(mp3);
    CliResult result = runCommand({"loudness", "--write-tags", wav});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(wav), std::string::npos) << result.err;
    EXPECT_EQ(bytesOf(wav), wavBytes);

    result = runCommand({"loudness", "--write-tags", "--album", mp3, (dir / "missing.flac").string()});
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(bytesOf(mp3), mp3Bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a copy was left";

    EXPECT_EQ(runCommand({"loudness", "--album", mp3}).status, 2) << "--album without --write-tags";
}
