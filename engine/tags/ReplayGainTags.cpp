// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/ReplayGainTags.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "engine/tags/ReplayGainShift.h"

#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xiphcomment.h>

namespace fs = std::filesystem;

namespace {

// Turns measured loudness into gain tags and writes them in the form each container uses.
// writeReplayGainTags checks the kind and the loudness, makes a copy with copyBeside, lets
// writeTags fill it, and renames it over the original. writeTags picks the fields by kind and
// hands them to the ID3v2, MP4 or Vorbis comment writer. shiftId3v2ReplayGain takes another path:
// it edits the given MP3 file directly, moving values it already holds by a level change.
constexpr double kReplayGainReference = -18; // LUFS
constexpr double kR128Reference = -23;       // LUFS

std::string peakText(double linear) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", linear);
    return text;
}

// One tag's key and value, in ReplayGain's upper-case names.
struct GainField {
    std::string key;
    std::string value;
};

// The album pair depends on albumLufs alone; without it albumPeak is ignored.
std::vector<GainField> replayGainFields(const ReplayGain& gain) {
    std::vector<GainField> fields{{"REPLAYGAIN_TRACK_GAIN", replayGainText(gain.trackLufs)},
                                  {"REPLAYGAIN_TRACK_PEAK", peakText(gain.trackPeak)}};
    if (gain.albumLufs) {
        fields.push_back({"REPLAYGAIN_ALBUM_GAIN", replayGainText(*gain.albumLufs)});
        fields.push_back({"REPLAYGAIN_ALBUM_PEAK", peakText(gain.albumPeak)});
    }
    return fields;
}

// Only gains are written here, as plain integers with no unit; the peaks in gain go unused.
std::vector<GainField> r128Fields(const ReplayGain& gain) {
    std::vector<GainField> fields{{"R128_TRACK_GAIN", std::to_string(r128Gain(gain.trackLufs))}};
    if (gain.albumLufs)
        fields.push_back({"R128_ALBUM_GAIN", std::to_string(r128Gain(*gain.albumLufs))});
    return fields;
}

TagLib::String utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// An existing frame of the same name is replaced, whatever the case of its description.
void setUserText(TagLib::ID3v2::Tag& tag, const GainField& field) {
    const TagLib::String key = utf8(field.key);
    // The loop runs over a copy of the list, because removeFrame changes the tag's own one.
    const TagLib::ID3v2::FrameList frames = tag.frameList("TXXX");
    for (TagLib::ID3v2::Frame* frame : frames) {
        auto* text = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
        if (text && text->description().upper() == key)
            tag.removeFrame(frame);
    }
    auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
    frame->setDescription(key);
    frame->setText(utf8(field.value));
    tag.addFrame(frame); // the tag owns it from here
}

// A tag of version 2.3 stays one: players that read only 2.3 keep reading it.
bool saveId3v2(TagLib::MPEG::File& file, bool hadV3) {
    // StripNone leaves the file's other tag types in place, and DoNotDuplicate keeps TagLib from
    // syncing ID3v1 and ID3v2 with each other.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, hadV3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}

bool writeId3v2(TagLib::MPEG::File& file, const std::vector<GainField>& fields) {
    // Only an existing 2.3 tag counts; a file with no ID3v2 tag, or one of another version, is
    // saved as 2.4.
    const bool hadV3 = file.hasID3v2Tag() && file.ID3v2Tag()->header()->majorVersion() == 3;
    // Passing true creates the tag when the file has none, so it can be dereferenced below.
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    for (const GainField& field : fields)
        setUserText(*tag, field);
    return saveId3v2(file, hadV3);
}

// iTunes-style free-form items, in the lower case most players look for; an item of the same
// name in another case goes.
bool writeMp4(TagLib::MP4::File& file, const std::vector<GainField>& fields) {
    TagLib::MP4::Tag* tag = file.tag();
    if (!tag)
        return false;
    for (const GainField& field : fields) {
        std::string name = field.key;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // REPLAYGAIN_TRACK_GAIN ends up as ----:com.apple.iTunes:replaygain_track_gain.
        const TagLib::String key = utf8("----:com.apple.iTunes:" + name);
        // A copy again, since removeItem alters the tag's map while the loop walks the items.
        const TagLib::MP4::ItemMap items = tag->itemMap();
        for (const auto& [held, item] : items)
            if (held.upper() == key.upper())
                tag->removeItem(held);
        tag->setItem(key, TagLib::MP4::Item(TagLib::StringList(utf8(field.value))));
    }
    return file.save();
}

bool writeXiph(TagLib::File& file, TagLibKind kind, const std::vector<GainField>& fields) {
    TagLib::Ogg::XiphComment* comment = xiphCommentOf(file, kind);
    if (!comment)
        return false;
    // The last argument replaces the values already held under that field name, so writing twice
    // does not pile them up.
    for (const GainField& field : fields)
        comment->addField(utf8(field.key), utf8(field.value), true);
    return file.save();
}

bool writeTags(const std::string& path, TagLibKind kind, const ReplayGain& gain) {
    const std::unique_ptr<TagLib::File> file = openTagLibFile(path, kind, false);
    if (!file)
        return false;
    const std::vector<GainField> fields = kind == TagLibKind::OggOpus ? r128Fields(gain) : replayGainFields(gain);
    // The casts are unchecked: they hold because openTagLibFile created the object from this same
    // kind. The default branch serves FLAC, Ogg Vorbis and Opus, as takesGainTags has turned the
    // other kinds away before this is called.
    switch (kind) {
    case TagLibKind::Mpeg: return writeId3v2(static_cast<TagLib::MPEG::File&>(*file), fields);
    case TagLibKind::Mp4: return writeMp4(static_cast<TagLib::MP4::File&>(*file), fields);
    default: return writeXiph(*file, kind, fields);
    }
}

// A copy of path in its own folder (so the rename cannot cross file systems), with its
// permissions; empty when it cannot be made.
std::string copyBeside(const std::string& path) {
    const fs::path source(path);
    // For "song.mp3" the template is ".song.mp3.gain-XXXXXX"; mkstemp creates the file and writes
    // the name it chose over the X's, in this string.
    std::string name = (source.parent_path() / ("." + source.filename().string() + ".gain-XXXXXX")).string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return {};
    // Only the reserved name is needed. The empty file stays behind it, which is why the copy must
    // be allowed to overwrite.
    close(fd);
    std::error_code error;
    fs::copy_file(source, name, fs::copy_options::overwrite_existing, error);
    // mkstemp gives the file owner-only permissions, so the source's are set on it before it takes
    // the source's place.
    if (!error)
        fs::permissions(name, fs::status(source, error).permissions(), error);
    if (error) {
        fs::remove(name, error);
        return {};
    }
    return name;
}

} // namespace

bool takesGainTags(TagLibKind kind) {
    switch (kind) {
    case TagLibKind::Mpeg:
    case TagLibKind::Flac:
    case TagLibKind::OggVorbis:
    case TagLibKind::OggOpus:
    case TagLibKind::Mp4: return true;
    default: return false;
    }
}

// A loudness of -14.79 LUFS gives -18 + 14.79, so "-3.21 dB"; audio quieter than -18 LUFS gets a
// positive gain.
std::string replayGainText(double lufs) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", kReplayGainReference - lufs);
    return text;
}

// A loudness of -20 LUFS gives (-23 + 20) * 256 = -768, which is -3 dB. The clamp comes before the
// narrowing to int, so extreme loudness stops at the 16-bit limits.
int r128Gain(double lufs) {
    return int(std::clamp<long>(std::lround((kR128Reference - lufs) * 256), INT16_MIN, INT16_MAX));
}

StepError shiftId3v2ReplayGain(const std::string& path, double decibels) {
    TagLib::MPEG::File file(path.c_str(), false);
    if (!file.isValid())
        return {AVERROR(EIO), "cannot read the file's tags"};
    if (!file.hasID3v2Tag())
        return {};
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    TagList held;
    // In a TXXX frame's field list entry 0 is the description and entry 1 the value, hence the
    // size test before entry 1 is read.
    for (TagLib::ID3v2::Frame* frame : tag->frameList("TXXX"))
        if (auto* text = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame); text && text->fieldList().size() > 1)
            held.emplace_back(text->description().to8Bit(true), text->fieldList()[1].to8Bit(true));
    const TagList changed = shiftReplayGain(held, decibels);
    // Nothing moved, either because no gain tag held a number or because the change is zero, so
    // the file is not saved at all.
    if (changed.empty())
        return {};
    for (const auto& [key, value] : changed)
        setUserText(*tag, {key, value});
    if (!saveId3v2(file, tag->header()->majorVersion() == 3))
        return {AVERROR(EIO), "cannot write the moved gain tags"};
    return {};
}

StepError writeReplayGainTags(const std::string& path, TagLibKind kind, const ReplayGain& gain) {
    if (!takesGainTags(kind))
        return {AVERROR_PATCHWELCOME, "gain tags are written into MP3, FLAC, Ogg Vorbis, Opus and M4A files only"};
    // An infinite loudness would be written as "inf dB". The test comes before the copy is made,
    // so nothing has to be removed on this way out.
    if (!std::isfinite(gain.trackLufs) || (gain.albumLufs && !std::isfinite(*gain.albumLufs)))
        return {AVERROR(EINVAL), "the file is silent: it has no loudness to gain from"};
    const std::string copy = copyBeside(path);
    if (copy.empty())
        return {AVERROR(EIO), "cannot make a copy beside the file to write the tags into"};
    std::error_code error;
    if (!writeTags(copy, kind, gain)) {
        fs::remove(copy, error);
        return {AVERROR(EIO), "cannot write the tags"};
    }
    // The TagLib file object died when writeTags returned, so the copy is closed before it takes
    // over the path.
    fs::rename(copy, path, error);
    if (error) {
        fs::remove(copy, error);
        return {AVERROR(EIO), "cannot replace the file with its tagged copy"};
    }
    return {};
}
