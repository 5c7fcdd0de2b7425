// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/OutputTags.h"

#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/base64.h>
}
#include "engine/tags/BigEndian.h"
#include "engine/tags/Id3v2Tag.h"

namespace {

// Puts a set of tags into an output in the way its muxer can carry them, chosen by the format's
// name. MP3 gets a ready-made ID3v2 tag written ahead of the muxer's output, FLAC and MP4 get
// pictures as streams of their own, Ogg formats get them as base64 comments, and the rest get text
// and chapters without pictures. prepare does the choosing and must run before the muxer's header
// is written, since it adds metadata, streams and header options. writeLeadingTag then belongs
// before the header and writePictures after it; both only write what prepare stored.
enum class Style { Id3v2, PictureStreams, PictureComments, TextOnly };

// Compares the muxer's whole short name, case included.
bool named(const AVFormatContext* output, const char* name) { return std::strcmp(output->oformat->name, name) == 0; }

Style styleOf(const AVFormatContext* output) {
    if (named(output, "mp3"))
        return Style::Id3v2;
    if (named(output, "flac") || named(output, "ipod") || named(output, "mp4"))
        return Style::PictureStreams;
    if (named(output, "ogg") || named(output, "oga") || named(output, "opus") || named(output, "spx"))
        return Style::PictureComments;
    return Style::TextOnly;
}

// The pictures a muxer of picture streams accepts (MP4's covr holds JPEG, PNG and BMP). A
// picture whose size FFmpeg could not read would make the header fail, and the cut with it.
bool takesPicture(const AVFormatContext* output, const TagPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    const AVCodecID codec = picture.codec;
    // FLAC takes whatever format the picture has, GIF included; the other muxers that reach this
    // get only JPEG, PNG and BMP.
    return named(output, "flac") || codec == AV_CODEC_ID_MJPEG || codec == AV_CODEC_ID_PNG || codec == AV_CODEC_ID_BMP;
}

// An explicit 3 or 4 wins, and any other request follows the source. A 2.2 source becomes 2.3,
// because id3v2Tag writes only 3 and 4; a 2.4 source or one without a tag gives 4.
int chooseId3v2Version(int asked, int source) {
    if (asked == 3 || asked == 4)
        return asked;
    if (source == 2 || source == 3)
        return 3;
    return 4;
}

// The length goes in front and no terminator follows, so an empty string is just a zero length.
void putString(std::vector<uint8_t>& out, const std::string& text) {
    putBigEndian(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// A FLAC PICTURE block, base64, as a Vorbis comment carries it.
std::string pictureComment(const TagPicture& picture) {
    // A reader finds these fields by position alone, so their order is fixed: type, MIME type,
    // description, width, height, depth, palette size, data length, data.
    std::vector<uint8_t> block;
    putBigEndian(block, uint32_t(picture.type));
    putString(block, pictureMime(picture.codec));
    putString(block, picture.description);
    putBigEndian(block, uint32_t(picture.width));
    putBigEndian(block, uint32_t(picture.height));
    putBigEndian(block, 0); // colour depth and palette size unknown
    putBigEndian(block, 0);
    putBigEndian(block, uint32_t(picture.data.size()));
    block.insert(block.end(), picture.data.begin(), picture.data.end());
    // Base64 makes 4 characters of every 3 bytes, and FFmpeg takes the sizes as int. This bound
    // keeps the encoded length with its terminator within INT_MAX; a larger picture gives "",
    // which prepare skips.
    if (block.size() > (INT_MAX - 1) / 4 * 3)
        return {};
    std::string text(AV_BASE64_SIZE(block.size()), '\0');
    if (!av_base64_encode(text.data(), int(text.size()), block.data(), int(block.size())))
        return {};
    // AV_BASE64_SIZE counts the terminator: 100 bytes need 137, of which 136 are text. The resize
    // takes the extra zero off the string.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Keys are unique but for the pictures of an Ogg output, which are all kept.
int setMetadata(AVDictionary** dict, const TagList& text) {
    for (const auto& [key, value] : text) {
        // Without AV_DICT_MULTIKEY a second METADATA_BLOCK_PICTURE would replace the first.
        int ret = av_dict_set(dict, key.c_str(), value.c_str(), AV_DICT_MULTIKEY);
        if (ret < 0)
            return ret;
    }
    return 0;
}

// Chapters go through FFmpeg's own structures; the output context frees them with itself.
int setChapters(AVFormatContext* output, const std::vector<TagChapter>& chapters) {
    for (size_t c = 0; c < chapters.size(); ++c) {
        // Allocated with FFmpeg's allocator because the output context will free it, and zeroed so
        // that the metadata pointer starts out null for av_dict_set.
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            return AVERROR(ENOMEM);
        chapter->id = int64_t(c);
        chapter->time_base = AVRational{1, 1000};
        // Rounded to the nearest tick of the 1/1000 time base, so 90.5 seconds becomes 90500 and
        // 1.2346 becomes 1235.
        chapter->start = std::llround(chapters[c].start * 1000);
        chapter->end = std::llround(chapters[c].end * 1000);
        int ret = chapters[c].title.empty() ? 0 : av_dict_set(&chapter->metadata, "title", chapters[c].title.c_str(), 0);
        // The nofree variant leaves the array and its count intact on failure, so the chapters
        // already added stay with the context. The cast is there because the count is unsigned and
        // the function wants an int pointer.
        if (ret >= 0)
            ret = av_dynarray_add_nofree(&output->chapters, reinterpret_cast<int*>(&output->nb_chapters), chapter);
        if (ret < 0) {
            // The chapter did not get into the array, so the context will not free it; its
            // metadata goes first, as av_free releases only the struct.
            av_dict_free(&chapter->metadata);
            av_free(chapter);
            return ret;
        }
    }
    return 0;
}

} // namespace

// Attached pictures are video streams to FFmpeg, so they are not counted.
int audioStreamCount(const AVFormatContext* format) {
    int count = 0;
    for (unsigned s = 0; s < format->nb_streams; ++s)
        count += format->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    return count;
}

StepError OutputTags::prepare(AVFormatContext* output, const MediaTags& tags, int id3v2Version) {
    // A cut made again (an exact cut that failed its check) prepares a new output.
    pictureStreams_.clear();
    leadingTag_.clear();
    // The object keeps its own copy because pictureStreams_ points at pictures inside it until
    // writePictures has run. Replacing the copy would leave old pointers dangling, hence the clear
    // above.
    tags_ = tags;
    const Style style = styleOf(output);
    if (style == Style::Id3v2) {
        // The muxer's own tag would follow ours and only repeat it, with less.
        int ret = av_dict_set(&headerOptions_, "id3v2_version", "0", 0);
        if (ret < 0)
            return stepFailure(ret, "cannot set up the tags");
        // With nothing to store, leadingTag_ stays empty and writeLeadingTag writes nothing.
        if (!tags_.text.empty() || !tags_.pictures.empty() || !tags_.chapters.empty())
            leadingTag_ = id3v2Tag(tags_, chooseId3v2Version(id3v2Version, tags_.id3v2Version));
        return {};
    }
    // A copy, so that the base64 picture comments reach the output's metadata without ending up in
    // tags_.
    TagList text = tags_.text;
    if (style == Style::PictureComments) {
        for (const TagPicture& picture : tags_.pictures)
            if (std::string comment = pictureComment(picture); !comment.empty())
                text.emplace_back("METADATA_BLOCK_PICTURE", comment);
    }
    int ret = setMetadata(&output->metadata, text);
    if (ret >= 0)
        ret = setChapters(output, tags_.chapters);
    if (ret < 0)
        return stepFailure(ret, "cannot set up the tags");
    // Passes the stored copy rather than the caller's tags, because the pointers taken there must
    // outlive this call.
    return style == Style::PictureStreams ? addPictureStreams(output, tags_) : StepError{};
}

// Keeps the address of each accepted picture, so the tags passed in must stay alive and unchanged
// until writePictures is done. Pictures the muxer does not take are left out without an error.
StepError OutputTags::addPictureStreams(AVFormatContext* output, const MediaTags& tags) {
    for (const TagPicture& picture : tags.pictures) {
        if (!takesPicture(output, picture))
            continue;
        AVStream* stream = avformat_new_stream(output, nullptr);
        if (!stream)
            return {AVERROR(ENOMEM), "cannot create the cover picture stream"};
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = picture.codec;
        stream->codecpar->width = picture.width;
        stream->codecpar->height = picture.height;
        stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        stream->time_base = AVRational{1, 90000};
        // The type travels as its name in "comment" and the description as "title", the same
        // places readPictures takes them from.
        int ret = av_dict_set(&stream->metadata, "comment", pictureTypeName(picture.type), 0);
        if (ret >= 0 && !picture.description.empty())
            ret = av_dict_set(&stream->metadata, "title", picture.description.c_str(), 0);
        if (ret < 0)
            return stepFailure(ret, "cannot describe the cover picture");
        pictureStreams_.emplace_back(stream->index, &picture);
    }
    return {};
}

// The tag has to be the first thing in the file, so this runs before the muxer writes its header.
// An output without an I/O context is left alone.
StepError OutputTags::writeLeadingTag(AVFormatContext* output) const {
    if (leadingTag_.empty() || !output->pb)
        return {};
    avio_write(output->pb, leadingTag_.data(), int(leadingTag_.size()));
    // avio_write returns nothing; a failure shows only in the context's error field.
    if (int ret = output->pb->error; ret < 0)
        return stepFailure(ret, "cannot write the tags");
    return {};
}

StepError OutputTags::writePictures(AVFormatContext* output) const {
    for (const auto& [index, picture] : pictureStreams_) {
        ff::PacketPtr packet = ff::makePacket();
        // av_new_packet gives the packet its own buffer, so the picture is copied into it and the
        // stored tags stay as they were.
        if (!packet || av_new_packet(packet.get(), int(picture->data.size())) < 0)
            return {AVERROR(ENOMEM), "out of memory"};
        std::memcpy(packet->data, picture->data.data(), picture->data.size());
        packet->stream_index = index;
        // A cover is a single still image, so its one packet sits at time 0 and counts as a key
        // frame.
        packet->pts = packet->dts = 0;
        packet->flags |= AV_PKT_FLAG_KEY;
        // Written at once, not interleaved: the muxer holds back the audio until it has them.
        int ret = av_write_frame(output, packet.get());
        if (ret < 0)
            return stepFailure(ret, "cannot write the cover picture");
    }
    return {};
}
