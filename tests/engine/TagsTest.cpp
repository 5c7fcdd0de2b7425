// SPDX-License-Identifier: GPL-3.0-or-later
// Tags, cover art and chapters of the source in what a cut or a join writes, read back with
// ffprobe as a player would see them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/engine/EngineTestSupport.h"
#include "engine/tags/Id3v2Tag.h"
#include "engine/cut/Transcoder.h"

namespace {

const char* const kKeys = "title,artist,album,track,date,genre,comment";

// The text tags a player shows: the container's, then the first audio stream's (Ogg keeps
// its comments there).
std::map<std::string, std::string> shownTags(const std::string& path, const std::string& keys = kKeys) {
    std::map<std::string, std::string> tags;
    for (const char* section : {"format_tags", "stream_tags"}) {
        std::istringstream lines(probeText(std::string("-select_streams a:0 -show_entries ") + section + "=" +
                                               keys + " -of default=nw=1",
                                           path));
        for (std::string line; std::getline(lines, line);) {
            auto eq = line.find('=');
            if (line.rfind("TAG:", 0) == 0 && eq != std::string::npos)
                tags.emplace(line.substr(4, eq - 4), line.substr(eq + 1));
        }
    }
    return tags;
}

// MD5 of the first attached picture's bytes, "" when there is none.
std::string coverDigest(const std::string& path) {
    return commandOutput("ffmpeg -v error -nostdin -i '" + path + "' -map 0:v:0 -c copy -f md5 -");
}

std::string chaptersOf(const std::string& path) {
    return probeText("-show_chapters -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0", path);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Operation { CopyCut, ReencodedCut, Join };

struct TagCase {
    const char* source;
    Operation operation;
    const char* outputName;
};

const char* operationName(Operation operation) {
    const char* names[] = {"CopyCut", "ReencodedCut", "Join"};
    return names[int(operation)];
}

std::string caseName(const testing::TestParamInfo<TagCase>& info) {
    return testNameOf(info.param.source) + "_" + operationName(info.param.operation);
}

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.source << " " << operationName(c.operation); }

int run(const TagCase& c, const std::string& output) {
    EngineJob plan{.inputs = {mediaFile(c.source)}, .output = output, .startSeconds = 3, .spanSeconds = 5};
    if (c.operation == Operation::ReencodedCut)
        plan.reEncode = true;
    if (c.operation == Operation::Join) {
        plan = EngineJob{.inputs = {mediaFile(c.source), mediaFile("cbr.mp3")}, .output = output, .join = true,
                       .reEncode = true, .joinTotalSeconds = 20};
    }
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, plan);
    runConversion(ctx);
    for (size_t i = 0; i < plan.inputs.size(); ++i)
        if (ctx->fileStatus[i].load() != kStatusConverted)
            return ctx->fileStatus[i].load();
    return kStatusConverted;
}

class Tags : public testing::TestWithParam<TagCase> {};

} // namespace

TEST_P(Tags, AreTheSourcesAndSoIsTheCover) {
    const TagCase& c = GetParam();
    ScratchDir dir;
    const std::string source = mediaFile(c.source), output = dir.path(c.outputName);
    ASSERT_EQ(run(c, output), kStatusConverted);
    const auto expected = shownTags(source);
    ASSERT_EQ(expected.size(), 7u) << "fixture lacks tags";
    EXPECT_EQ(shownTags(output), expected);
    const std::string cover = coverDigest(source);
    ASSERT_NE(cover, "");
    EXPECT_EQ(coverDigest(output), cover);
}

INSTANTIATE_TEST_SUITE_P(
    EveryContainer, Tags,
    testing::Values(TagCase{"tagged-v23.mp3", Operation::CopyCut, "cut.mp3"},
                    TagCase{"tagged-v24.mp3", Operation::CopyCut, "cut.mp3"},
                    TagCase{"tagged.flac", Operation::CopyCut, "cut.flac"},
                    TagCase{"tagged.ogg", Operation::CopyCut, "cut.ogg"},
                    TagCase{"tagged.opus", Operation::CopyCut, "cut.opus"},
                    TagCase{"tagged.m4a", Operation::CopyCut, "cut.m4a"},
                    TagCase{"tagged-aac-named.mp3", Operation::ReencodedCut, "cut.mp3"},
                    TagCase{"tagged-flac-named.mp3", Operation::ReencodedCut, "cut.mp3"},
                    TagCase{"tagged-v23.mp3", Operation::ReencodedCut, "cut.mp3"},
                    TagCase{"tagged.ogg", Operation::ReencodedCut, "cut.mp3"},
                    TagCase{"tagged.opus", Operation::ReencodedCut, "cut.mp3"},
                    TagCase{"tagged-v24.mp3", Operation::Join, "join.mp3"},
                    TagCase{"tagged-v23.mp3", Operation::Join, "join.mp3"},
                    TagCase{"tagged.flac", Operation::Join, "join.mp3"},
                    TagCase{"tagged.ogg", Operation::Join, "join.mp3"},
                    TagCase{"tagged.m4a", Operation::Join, "join.mp3"}),
    caseName);

// The MP3 tag keeps the source's version, writes the comment as a COMM frame a player shows
// (not a TXXX), and drops the length the source's tag gave for the whole file.
TEST(Id3v2, KeepsTheVersionWritesCommAndDropsTheOldLength) {
    ScratchDir dir;
    const std::string output = dir.path("cut.mp3");
    ASSERT_EQ(run({"tagged-v23.mp3", Operation::CopyCut, ""}, output), kStatusConverted);
    const std::string bytes = fileBytes(output);
    ASSERT_EQ(bytes.substr(0, 4), std::string("ID3\x03", 4));
    EXPECT_NE(bytes.find("COMM"), std::string::npos);
    EXPECT_EQ(bytes.find("TLEN"), std::string::npos);
    EXPECT_EQ(probeText("-show_entries format_tags=TLEN -of csv=p=0", output), "\n");
    // 2.3 keeps the year in TYER; TDRC is 2.4's.
    EXPECT_NE(bytes.find("TYER"), std::string::npos);
    EXPECT_EQ(bytes.find("TDRC"), std::string::npos);
    // The LAME header behind the tag still trims the copied cut to the marked samples.
    EXPECT_EQ(decodeAudio(output).samples.size(), size_t(8 * 44100 - 3 * 44100));
}

TEST(Id3v2, TheAskedVersionWinsOverTheSources) {
    for (auto [source, asked] : {std::pair{"tagged-v23.mp3", 4}, std::pair{"tagged-v24.mp3", 3}}) {
        for (bool join : {false, true}) {
            SCOPED_TRACE(std::string(source) + (join ? " join" : " cut"));
            ScratchDir dir;
            const std::string output = dir.path("out.mp3");
            EngineJob plan{.inputs = {mediaFile(source)}, .output = output, .join = join, .reEncode = join,
                         .startSeconds = 1, .spanSeconds = 2, .joinTotalSeconds = 10, .id3v2Version = asked};
            ConversionContext* ctx = conversionContext();
            fillContext(ctx, plan);
            runConversion(ctx);
            ASSERT_EQ(ctx->fileStatus[0].load(), kStatusConverted);
            EXPECT_EQ(fileBytes(output).substr(0, 4), std::string("ID3") + char(asked));
            EXPECT_EQ(shownTags(output), shownTags(mediaFile(source)));
        }
    }
}

// Chapters inside the cut are kept with their titles, moved to the cut's time and clipped to it.
TEST(Chapters, InsideTheCutMoveToItsTime) {
    for (const char* source : {"tagged-v24.mp3", "tagged.m4a"}) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        const std::string name = std::string(source), output = dir.path("cut" + name.substr(name.rfind('.')));
        ASSERT_EQ(run({source, Operation::CopyCut, ""}, output), kStatusConverted); // 3 s to 8 s
        EXPECT_EQ(chaptersOf(output), "0.000000,1.000000,Вступление\n"
                                      "1.000000,4.000000,本編\n"
                                      "4.000000,5.000000,Outro\n");
    }
}

TEST(Chapters, AJoinKeepsTheFirstFilesAsTheyAre) {
    ScratchDir dir;
    const std::string output = dir.path("join.mp3");
    ASSERT_EQ(run({"tagged-v24.mp3", Operation::Join, ""}, output), kStatusConverted);
    EXPECT_EQ(chaptersOf(output), chaptersOf(mediaFile("tagged-v24.mp3")));
}

// A file without tags gets none: no empty ID3v2 tag in front of a plain MP3.
TEST(Id3v2, AnUntaggedSourceGetsNoTag) {
    ScratchDir dir;
    const std::string output = dir.path("cut.mp3");
    ASSERT_EQ(run({"stereo44.wav", Operation::ReencodedCut, ""}, output), kStatusConverted);
    EXPECT_NE(fileBytes(output).substr(0, 3), "ID3");
}

// The tag alone, in front of plain MP3 audio, read back by FFmpeg: text outside the Basic
// Multilingual Plane (UTF-16 surrogates in 2.3), a full date (TYER and TDAT in 2.3), a key of
// no ID3 frame (a TXXX), a frame FFmpeg keeps under its own name and lyrics (USLT).
TEST(Id3v2, TextOfAnyScriptReadsBackInBothVersions) {
    MediaTags tags;
    tags.text = {{"title", "🎵 Ünïcödé 歌 Песня"}, {"comment", "línea 2 — 评论"}, {"date", "2021-05-06"},
                 {"REPLAYGAIN_TRACK_GAIN", "-6.5 dB"}, {"TBPM", "120"}, {"lyrics-eng", "La la, ля-ля"}};
    const std::string audio = fileBytes(mediaFile("cbr.mp3"));
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        ScratchDir dir;
        const std::string path = dir.path("tagged.mp3");
        const std::vector<uint8_t> tag = id3v2Tag(tags, version);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(tag.data()), std::streamsize(tag.size()))
            .write(audio.data(), std::streamsize(audio.size()));
        const std::map<std::string, std::string> expected(tags.text.begin(), tags.text.end());
        EXPECT_EQ(shownTags(path, "title,comment,date,REPLAYGAIN_TRACK_GAIN,TBPM,lyrics-eng"), expected);
        EXPECT_NE(fileBytes(path).find("USLT"), std::string::npos);
    }
}
