// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/TagLibCopy.h"

#include <algorithm>
#include <iterator>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/xiphcomment.h>

#include "engine/tags/XiphChapters.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// what: the tags that could not be written, for the run's message.
StepError saveFailed(const std::string& what) { return {AVERROR(EIO), "cannot write the " + what + " into the output"}; }

std::string utf8Of(const TagLib::String& text) { return text.to8Bit(true); }

// FFmpeg reads a free-form item under the name after its last colon.
std::string freeFormName(const TagLib::String& key) {
    const std::string text = utf8Of(key);
    if (text.rfind("----:", 0) != 0)
        return {};
    return text.substr(text.rfind(':') + 1);
}

StepError copyFreeFormItems(const std::string& outputPath, const TagList& text, const std::string& sourcePath) {
    TagLib::MP4::File source(sourcePath.c_str(), false);
    if (!source.isValid() || !source.tag())
        return {};
    TagLib::MP4::ItemMap kept;
    for (const auto& [key, item] : source.tag()->itemMap()) {
        const std::string name = freeFormName(key);
        const std::string* value = name.empty() ? nullptr : findTag(text, name);
        if (!value)
            continue;
        // A one-text item takes the output's value: a level change has moved its gain tags.
        const bool oneText = item.toStringList().size() == 1;
        kept.insert(key, oneText ? TagLib::MP4::Item(TagLib::StringList(TagLib::String(*value, TagLib::String::UTF8)))
                                 : item);
    }
    if (kept.isEmpty())
        return {};
    std::unique_ptr<TagLib::File> file = openTagLibFile(outputPath, TagLibKind::Mp4, false);
    auto* output = static_cast<TagLib::MP4::File*>(file.get());
    if (!output || !output->tag())
        return saveFailed("free-form tags");
    for (const auto& [key, item] : kept)
        if (!output->tag()->contains(key))
            output->tag()->setItem(key, item);
    return output->save() ? StepError{} : saveFailed("free-form tags");
}

// The Ogg muxer writes the chapters of Opus, Speex and Ogg FLAC itself, as chapter comments.
bool muxerDropsChapters(TagLibKind kind) { return kind == TagLibKind::Flac || kind == TagLibKind::OggVorbis; }

// TagLib writes every field name in upper case, the Vorbis comment's custom: a file is only
// rewritten when it has chapters to take.
StepError writeChapterComments(const std::string& outputPath, TagLibKind kind, const std::vector<TagChapter>& chapters) {
    if (chapters.empty() || !muxerDropsChapters(kind))
        return {};
    std::unique_ptr<TagLib::File> file = openTagLibFile(outputPath, kind, false);
    TagLib::Ogg::XiphComment* comment = file ? xiphCommentOf(*file, kind) : nullptr;
    if (!comment)
        return saveFailed("chapters");
    setChapterComments(*comment, chapters);
    return file->save() ? StepError{} : saveFailed("chapters");
}

// ID3v2 frames the MP3 writer does not model, whose content stands without the source's times
// and bytes: ratings, private and identifier frames, links, encapsulated objects, terms of use,
// ownership, the CD's table of contents. Those tied to the source's audio (event timing, synced
// lyrics, seek tables, play counters) do not stay true in a cut.
bool carriedAsIs(const TagLib::ByteVector& id) {
    static const char* const kFrames[] = {"POPM", "PRIV", "UFID", "GEOB", "USER", "OWNE", "COMR", "MCDI", "LINK"};
    if (id.startsWith("W")) // WXXX and every URL frame
        return true;
    return std::any_of(std::begin(kFrames), std::end(kFrames), [&](const char* f) { return id == f; });
}

StepError copyId3v2Frames(const std::string& outputPath, const std::string& sourcePath) {
    TagLib::MPEG::File source(sourcePath.c_str(), false);
    if (!source.isValid() || !source.hasID3v2Tag())
        return {};
    const TagLib::ID3v2::Tag* sourceTag = source.ID3v2Tag();
    std::vector<TagLib::ByteVector> frames;
    for (const TagLib::ID3v2::Frame* frame : sourceTag->frameList())
        if (carriedAsIs(frame->frameID()))
            frames.push_back(frame->render());
    if (frames.empty())
        return {};
    std::unique_ptr<TagLib::File> file = openTagLibFile(outputPath, TagLibKind::Mpeg, false);
    auto* output = static_cast<TagLib::MPEG::File*>(file.get());
    if (!output || !output->hasID3v2Tag())
        return saveFailed("ID3v2 frames"); // the source had tags, so the writer gave the output a tag
    TagLib::ID3v2::Tag* tag = output->ID3v2Tag();
    // The version the output's tag was written in (the asked one or the source's) stays.
    const auto version = tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
    for (const TagLib::ByteVector& data : frames)
        if (TagLib::ID3v2::Frame* frame = TagLib::ID3v2::FrameFactory::instance()->createFrame(data, sourceTag->header()))
            tag->addFrame(frame); // the tag owns it from here
    return output->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate)
               ? StepError{}
               : saveFailed("ID3v2 frames");
}

} // namespace

StepError copyTagsWithTagLib(const std::string& outputPath, TagLibKind outputKind, const MediaTags& tags,
                             const std::string& sourcePath) {
    if (outputKind == TagLibKind::Mpeg) // only a source that begins with an ID3v2 tag is read again
        return tags.id3v2Version ? copyId3v2Frames(outputPath, sourcePath) : StepError{};
    if (outputKind == TagLibKind::Mp4)
        return copyFreeFormItems(outputPath, tags.text, sourcePath);
    if (isXiphKind(outputKind))
        return writeChapterComments(outputPath, outputKind, tags.chapters);
    return {};
}
