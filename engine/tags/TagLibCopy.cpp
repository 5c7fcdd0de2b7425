// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/TagLibCopy.h"

#include <taglib/mp4file.h>
#include <taglib/xiphcomment.h>

#include "engine/tags/XiphChapters.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

StepError saveFailed() { return {AVERROR(EIO), "cannot write the tags into the output"}; }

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
    for (const auto& [key, item] : source.tag()->itemMap())
        if (const std::string name = freeFormName(key); !name.empty() && findTag(text, name))
            kept.insert(key, item);
    if (kept.isEmpty())
        return {};
    std::unique_ptr<TagLib::File> file = openTagLibFile(outputPath, TagLibKind::Mp4, false);
    auto* output = static_cast<TagLib::MP4::File*>(file.get());
    if (!output || !output->tag())
        return saveFailed();
    for (const auto& [key, item] : kept)
        if (!output->tag()->contains(key))
            output->tag()->setItem(key, item);
    return output->save() ? StepError{} : saveFailed();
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
        return saveFailed();
    setChapterComments(*comment, chapters);
    return file->save() ? StepError{} : saveFailed();
}

} // namespace

StepError copyTagsWithTagLib(const std::string& outputPath, TagLibKind outputKind, const MediaTags& tags,
                             const std::string& sourcePath) {
    if (outputKind == TagLibKind::Mp4)
        return copyFreeFormItems(outputPath, tags.text, sourcePath);
    if (isXiphKind(outputKind))
        return writeChapterComments(outputPath, outputKind, tags.chapters);
    return {};
}
