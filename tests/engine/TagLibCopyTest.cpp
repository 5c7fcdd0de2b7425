// SPDX-License-Identifier: GPL-3.0-or-later
// What FFmpeg's muxers drop and the runs put back with TagLib: chapters of FLAC and Ogg files,
// free-form items of M4A files; and chapter comments read as their files hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/privateframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/urllinkframe.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "tests/engine/EngineTestSupport.h"
#include "engine/cut/Transcoder.h"
#include "engine/tags/TagLibCopy.h"
#include "engine/tags/XiphChapters.h"

namespace {

// Chapters at 0, 4 and 7 s of the 10 s signal, as Vorbis comments. Given last, the last title
// lands ahead of its start in the file (FFmpeg's dictionary moves its last entry into the place of
// one it replaces), where FFmpeg's reader cannot place it.
const char* const kChapterOptions =
    "-metadata CHAPTER001=00:00:00.000 -metadata CHAPTER001NAME=One -metadata CHAPTER002=00:00:04.000 "
    "-metadata CHAPTER002NAME=Two -metadata CHAPTER003=00:00:07.000 -metadata CHAPTER003NAME=Three";

// The signal as FLAC with those chapters.
std::string chapterCommentFlac() {
    return madeMedia("chapter-comments.flac",
                     std::string("ffmpeg -v error -nostdin -y -i {in} -c:a flac -metadata title=Chaptered ") +
                         kChapterOptions + " {out}",
                     mediaFile("stereo44.wav"));
}

// A Vorbis comment holds no chapter ends: a reader ends the last chapter at the file's end.
std::string chapterStartsOf(const std::string& path) {
    return probeText("-show_chapters -show_entries chapter=start_time:chapter_tags=title -of csv=p=0", path);
}

// Every text tag a reader sees, its key in lower case (TagLib writes Vorbis comment names in
// upper case, FFmpeg in lower).
std::string textTagsOf(const std::string& path) {
    std::string text = probeText("-show_entries format_tags:stream_tags -of compact", path);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string coverDigest(const std::string& path) {
    return commandOutput("ffmpeg -v error -nostdin -i '" + path + "' -map 0:v:0 -c copy -f md5 -");
}

// A copy of a generated fixture in dir, changed through TagLib; "" when that failed.
template <class File>
std::string editedCopy(const ScratchDir& dir, const std::string& fixture, const std::function<void(File&)>& edit) {
    const std::string path = dir.path("source-" + fixture);
    std::filesystem::copy_file(mediaFile(fixture), path);
    File file(path.c_str(), false);
    if (!file.isValid())
        return {};
    edit(file);
    return file.save() ? path : "";
}

void addChapters(TagLib::Ogg::XiphComment& comment) {
    const char* fields[][2] = {{"CHAPTER1", "00:00:00.000"}, {"chapter1name", "One"}, {"CHAPTER2", "00:00:04"},
                               {"CHAPTER2NAME", "Two"},      {"CHAPTER3", "00:00:07.0"}, {"CHAPTER3NAME", "Three"}};
    for (auto [key, value] : fields)
        comment.addField(key, value);
}

int runJob(const EngineJob& plan) {
    ConversionContext* ctx = conversionContext();
    fillContext(ctx, plan);
    runConversion(ctx);
    const std::vector<int> statuses = statusesOf(ctx, int(plan.inputs.size()));
    return std::all_of(statuses.begin(), statuses.end(), [](int s) { return s == kStatusConverted; }) ? kStatusConverted
                                                                                                      : kStatusFailed;
}

// The span 5 s to 9 s: the first chapter lies wholly before it, the last runs past its end.
int cutFiveToNine(const std::string& source, const std::string& output) {
    return runJob({.inputs = {source}, .output = output, .startSeconds = 5, .spanSeconds = 4});
}

const char* const kChaptersOfTheCut = "0.000000,Two\n2.000000,Three\n";

} // namespace

// Every Xiph container: the chapters move to the cut's time, the one before it goes, the one
// across its start begins it, the last keeps its title; no chapter comment is left among the
// text tags, and the cover and the text tags of the source stay.
TEST(MuxerDroppedTags, ChaptersOfFlacAndOggFollowTheCut) {
    ScratchDir dir;
    const std::string flac = chapterCommentFlac();
    const std::string vorbis = editedCopy<TagLib::Ogg::Vorbis::File>(dir, "tagged.ogg", [](auto& f) { addChapters(*f.tag()); });
    const std::string opus = editedCopy<TagLib::Ogg::Opus::File>(dir, "tagged.opus", [](auto& f) { addChapters(*f.tag()); });
    for (const std::string& source : {flac, vorbis, opus}) {
        SCOPED_TRACE(source);
        ASSERT_FALSE(source.empty());
        const std::string output = dir.path("cut" + std::filesystem::path(source).extension().string());
        ASSERT_EQ(cutFiveToNine(source, output), kStatusConverted);
        EXPECT_EQ(chapterStartsOf(output), kChaptersOfTheCut);
        const std::string text = textTagsOf(output);
        EXPECT_EQ(text.find("tag:chapter"), std::string::npos) << text;
        EXPECT_NE(text.find("title="), std::string::npos) << text;
        EXPECT_EQ(coverDigest(output), coverDigest(source));
        std::filesystem::remove(output);
    }
}

// A lossless join keeps the first file's chapters as they are, as it does for MP3 and M4A.
TEST(MuxerDroppedTags, ALosslessJoinOfFlacsKeepsTheFirstFilesChapters) {
    ScratchDir dir;
    const std::string flac = chapterCommentFlac();
    ASSERT_FALSE(flac.empty());
    const std::string output = dir.path("join.flac");
    EngineJob plan{.inputs = {flac, flac}, .output = output, .join = true};
    plan.losslessJoin = true;
    ASSERT_EQ(runJob(plan), kStatusConverted);
    EXPECT_EQ(chapterStartsOf(output), "0.000000,One\n4.000000,Two\n7.000000,Three\n");
}

// Free-form items of any owner stay, under their own names, and the exact cut's gapless data
// is its own, not the source's.
TEST(MuxerDroppedTags, FreeFormItemsOfAnM4aStay) {
    ScratchDir dir;
    const std::string source = editedCopy<TagLib::MP4::File>(dir, "tagged.m4a", [](TagLib::MP4::File& f) {
        f.tag()->setItem("----:com.apple.iTunes:MusicBrainz Album Id", TagLib::StringList("0b1e-22"));
        f.tag()->setItem("----:com.apple.iTunes:MOOD", TagLib::StringList(TagLib::String("Ruhig, 静か", TagLib::String::UTF8)));
        f.tag()->setItem("----:org.example:Custom", TagLib::StringList("x"));
    });
    ASSERT_FALSE(source.empty());
    const std::string output = dir.path("cut.m4a");
    ASSERT_EQ(cutFiveToNine(source, output), kStatusConverted);
    TagLib::MP4::File written(output.c_str(), false);
    ASSERT_TRUE(written.isValid());
    const auto value = [&](const char* key) { return written.tag()->item(key).toStringList().toString().to8Bit(true); };
    EXPECT_EQ(value("----:com.apple.iTunes:MusicBrainz Album Id"), "0b1e-22");
    EXPECT_EQ(value("----:com.apple.iTunes:MOOD"), "Ruhig, 静か");
    EXPECT_EQ(value("----:org.example:Custom"), "x");
    EXPECT_EQ(written.tag()->title().to8Bit(true), "夜の歌 Ночь");
    EXPECT_EQ(iTunesGaplessMismatch(output), "");
    EXPECT_EQ(decodeAllChannels(output).frames(), size_t(4 * 44100));
}

// ID3v2 frames that FFmpeg does not read (a rating, an identifier, a link) or reads only as
// escaped text (a private frame) stay whole in the version the output asks for, in a copied cut
// and a re-encoded join; the cut still decodes to its span.
TEST(MuxerDroppedTags, Id3v2FramesOutsideTheWritersModelStay) {
    ScratchDir dir;
    const std::string source = editedCopy<TagLib::MPEG::File>(dir, "tagged-v24.mp3", [](TagLib::MPEG::File& f) {
        TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
        auto* rating = new TagLib::ID3v2::PopularimeterFrame;
        rating->setEmail("someone@example.org");
        rating->setRating(196);
        tag->addFrame(rating);
        auto* privateFrame = new TagLib::ID3v2::PrivateFrame;
        privateFrame->setOwner("com.example");
        privateFrame->setData(TagLib::ByteVector("\x01\x00", 2));
        tag->addFrame(privateFrame);
        tag->addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame("http://musicbrainz.org", "4f1e-77"));
        auto* link = new TagLib::ID3v2::UserUrlLinkFrame;
        link->setDescription("home");
        link->setUrl("https://example.org/");
        tag->addFrame(link);
    });
    ASSERT_FALSE(source.empty());
    for (int version : {3, 4}) {
        for (bool join : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (join ? " join" : " cut"));
            const std::string output = dir.path(join ? "join.mp3" : "cut.mp3");
            EngineJob plan{.inputs = {source}, .output = output, .startSeconds = 5, .spanSeconds = 4, .id3v2Version = version};
            if (join)
                plan = EngineJob{.inputs = {source, mediaFile("cbr.mp3")}, .output = output, .join = true, .reEncode = true,
                                 .joinTotalSeconds = 20, .id3v2Version = version};
            ASSERT_EQ(runJob(plan), kStatusConverted);
            TagLib::MPEG::File written(output.c_str(), false);
            ASSERT_TRUE(written.hasID3v2Tag());
            const TagLib::ID3v2::Tag& tag = *written.ID3v2Tag();
            EXPECT_EQ(int(tag.header()->majorVersion()), version);
            const auto frameText = [&](const char* id) {
                const TagLib::ID3v2::FrameList frames = tag.frameList(id);
                return frames.size() == 1 ? frames.front()->toString().to8Bit(true) : std::to_string(frames.size()) + " frames";
            };
            EXPECT_EQ(frameText("POPM"), "someone@example.org rating=196 counter=0");
            const TagLib::ID3v2::FrameList ufid = tag.frameList("UFID");
            ASSERT_EQ(ufid.size(), 1u);
            EXPECT_EQ(static_cast<const TagLib::ID3v2::UniqueFileIdentifierFrame*>(ufid.front())->identifier(),
                      TagLib::ByteVector("4f1e-77"));
            EXPECT_EQ(frameText("WXXX"), "[home] https://example.org/");
            const TagLib::ID3v2::FrameList priv = tag.frameList("PRIV");
            ASSERT_EQ(priv.size(), 1u);
            const auto* privateFrame = static_cast<const TagLib::ID3v2::PrivateFrame*>(priv.front());
            EXPECT_EQ(privateFrame->owner(), "com.example");
            EXPECT_EQ(privateFrame->data(), TagLib::ByteVector("\x01\x00", 2));
            for (const TagLib::ID3v2::Frame* frame : tag.frameList("TXXX"))
                EXPECT_EQ(frame->toString().find("priv"), -1) << frame->toString().to8Bit(true);
            EXPECT_EQ(written.tag()->title().to8Bit(true), "夜の歌 Ночь");
            EXPECT_EQ(tag.frameList("CHAP").size(), join ? 3u : 2u);
            if (!join) {
                EXPECT_EQ(decodeAudio(output).samples.size(), size_t(4 * 44100));
            }
            std::filesystem::remove(output);
        }
    }
}

// Chapter comments as files hold them: numbers in any width and case, a title before its
// start, a start without title; unreadable starts and starts past the file's end left out.
TEST(MuxerDroppedTags, ChapterCommentsReadInOrderOfTheirStart) {
    TagLib::Ogg::XiphComment comment;
    const char* fields[][2] = {{"chapter10name", "Late"},  {"CHAPTER10", "00:01:00.250"}, {"CHAPTER2", "00:00:30"},
                               {"CHAPTER002NAME", "Mid"},  {"CHAPTER1", "00:00:00.000"},  {"CHAPTER3", "half past"},
                               {"CHAPTER3NAME", "Broken"}, {"CHAPTER4", "00:05:00.000"},  {"CHAPTERS", "no number"}};
    for (auto [key, value] : fields)
        comment.addField(key, value, false);
    const std::vector<TagChapter> chapters = chaptersOfComment(comment, 120);
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ((std::tuple{chapters[0].start, chapters[0].end, chapters[0].title}), (std::tuple{0.0, 30.0, std::string()}));
    EXPECT_EQ((std::tuple{chapters[1].start, chapters[1].end, chapters[1].title}), (std::tuple{30.0, 60.25, std::string("Mid")}));
    EXPECT_EQ((std::tuple{chapters[2].start, chapters[2].end, chapters[2].title}), (std::tuple{60.25, 120.0, std::string("Late")}));

    setChapterComments(comment, {{3723.4564, 4000, "Ünï"}});
    EXPECT_EQ(comment.fieldListMap().size(), 3u) << "CHAPTERS, not a chapter comment, stays";
    EXPECT_EQ(comment.fieldListMap()["CHAPTER001"].toString().to8Bit(true), "01:02:03.456");
    EXPECT_EQ(comment.fieldListMap()["CHAPTER001NAME"].toString().to8Bit(true), "Ünï");
}

// A file TagLib cannot write as its kind fails the step (and with it the run, which then
// removes the file) rather than passing without its tags.
TEST(MuxerDroppedTags, AnOutputTagLibCannotWriteFailsTheStep) {
    ScratchDir dir;
    const std::string broken = dir.path("broken");
    std::ofstream(broken, std::ios::binary) << "not audio at all";
    MediaTags chaptered;
    chaptered.chapters = {{0, 1, "One"}};
    MediaTags freeForm;
    freeForm.text = {{"MusicBrainz Album Id", "x"}};
    const std::string m4aSource = editedCopy<TagLib::MP4::File>(dir, "tagged.m4a", [](TagLib::MP4::File& f) {
        f.tag()->setItem("----:com.apple.iTunes:MusicBrainz Album Id", TagLib::StringList("x"));
    });
    const std::string mp3Source = editedCopy<TagLib::MPEG::File>(dir, "tagged-v24.mp3", [](TagLib::MPEG::File& f) {
        f.ID3v2Tag(true)->addFrame(new TagLib::ID3v2::PopularimeterFrame);
    });
    ASSERT_FALSE(m4aSource.empty() || mp3Source.empty());
    MediaTags id3v2;
    id3v2.id3v2Version = 4;
    struct Case {
        TagLibKind kind;
        const MediaTags& tags;
        std::string source;
    };
    for (const Case& c : {Case{TagLibKind::Flac, chaptered, ""}, Case{TagLibKind::OggVorbis, chaptered, ""},
                          Case{TagLibKind::Mp4, freeForm, m4aSource}, Case{TagLibKind::Mpeg, id3v2, mp3Source}}) {
        SCOPED_TRACE(int(c.kind));
        const StepError error = copyTagsWithTagLib(broken, c.kind, c.tags, c.source);
        EXPECT_TRUE(error);
        EXPECT_NE(error.reason.find("into the output"), std::string::npos) << error.reason;
    }
    // Nothing to add leaves even a file TagLib cannot read alone.
    EXPECT_FALSE(copyTagsWithTagLib(broken, TagLibKind::OggOpus, chaptered, m4aSource));
    EXPECT_FALSE(copyTagsWithTagLib(broken, TagLibKind::Flac, MediaTags{}, m4aSource));
    EXPECT_FALSE(copyTagsWithTagLib(broken, TagLibKind::Mpeg, MediaTags{}, mp3Source));
}
