// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/Id3v2Tag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/tags/BigEndian.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Frame sizes are 28-bit numbers in 2.4 (and the tag's in both).
constexpr size_t kMaxFrame = (1u << 28) - 1;
constexpr size_t kPadding = 512; // room for a tag editor to grow the tag in place

struct FrameOf {
    const char* key;
    const char* frame;
};

// FFmpeg's key names and the text frames of both versions (the date goes per version).
constexpr FrameOf kTextFrames[] = {
    {"title", "TIT2"},      {"artist", "TPE1"},     {"album", "TALB"},       {"album_artist", "TPE2"},
    {"composer", "TCOM"},   {"genre", "TCON"},      {"copyright", "TCOP"},   {"encoded_by", "TENC"},
    {"language", "TLAN"},   {"performer", "TPE3"},  {"disc", "TPOS"},        {"publisher", "TPUB"},
    {"track", "TRCK"},      {"compilation", "TCMP"}, {"grouping", "TIT1"},
};
constexpr FrameOf kTextFrames24[] = {
    {"album-sort", "TSOA"}, {"artist-sort", "TSOP"}, {"title-sort", "TSOT"}, {"date", "TDRC"},
};
// Frames a source of the other version may bring under their own names.
constexpr const char* kOnly23[] = {"TYER", "TDAT", "TIME", "TORY", "TRDA", "TSIZ"};
constexpr const char* kOnly24[] = {"TDRC", "TDOR", "TDRL", "TDTG", "TSOA", "TSOP", "TSOT", "TMOO", "TPRO", "TSST",
                                   "TIPL", "TMCL", "TDEN"};

bool sameKey(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

template <typename List>
bool listed(const List& list, const std::string& id) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* x) { return id == x; });
}

// The text frame a key is written to in this version, or "" (then it goes into a TXXX).
std::string textFrameOf(const std::string& key, int version) {
    for (const FrameOf& f : kTextFrames)
        if (sameKey(key, f.key))
            return f.frame;
    if (version == 4)
        for (const FrameOf& f : kTextFrames24)
            if (sameKey(key, f.key))
                return f.frame;
    // A frame FFmpeg read under its own name (TBPM, TSRC, ...) goes back as that frame.
    const bool frameName = key.size() == 4 && key[0] == 'T' &&
                           std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    if (!frameName || key == "TXXX" || (version == 4 ? listed(kOnly23, key) : listed(kOnly24, key)))
        return {};
    return key;
}

// UTF-8 to code points; a byte that starts no valid sequence becomes U+FFFD.
std::u32string codePoints(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = (c >> 6) == 2;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How a frame's strings are written: 2.4 in UTF-8; 2.3 in Latin-1 while every string is plain
// ASCII, else in UTF-16 with a byte order mark.
enum class Encoding : uint8_t { Latin1 = 0, Utf16 = 1, Utf8 = 3 };

Encoding encodingFor(int version, std::initializer_list<const std::string*> texts) {
    if (version == 4)
        return Encoding::Utf8;
    return std::all_of(texts.begin(), texts.end(), [](const std::string* t) { return isAscii(*t); })
               ? Encoding::Latin1
               : Encoding::Utf16;
}

void putText(Bytes& out, const std::string& text, Encoding enc, bool terminate) {
    if (enc != Encoding::Utf16) {
        out.insert(out.end(), text.begin(), text.end());
        if (terminate)
            out.push_back(0);
        return;
    }
    out.push_back(0xFF);
    out.push_back(0xFE);
    auto unit = [&](char32_t u) {
        out.push_back(uint8_t(u & 0xFF));
        out.push_back(uint8_t(u >> 8));
    };
    for (char32_t cp : codePoints(text)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    if (terminate)
        unit(0);
}

void putSyncSafe(Bytes& out, uint32_t value) {
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(uint8_t((value >> shift) & 0x7F));
}

bool appendFrame(Bytes& out, int version, const std::string& id, const Bytes& body) {
    if (body.size() > kMaxFrame)
        return false;
    out.insert(out.end(), id.begin(), id.end());
    if (version == 4)
        putSyncSafe(out, uint32_t(body.size()));
    else
        putBigEndian(out, uint32_t(body.size()));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

void textFrame(Bytes& out, int version, const std::string& id, const std::string& value) {
    Encoding enc = encodingFor(version, {&value});
    Bytes body{uint8_t(enc)};
    putText(body, value, enc, false);
    appendFrame(out, version, id, body);
}

void userTextFrame(Bytes& out, int version, const std::string& description, const std::string& value) {
    Encoding enc = encodingFor(version, {&description, &value});
    Bytes body{uint8_t(enc)};
    putText(body, description, enc, true);
    putText(body, value, enc, false);
    appendFrame(out, version, "TXXX", body);
}

// COMM and USLT: a language ("XXX" when unknown), a short description and the text.
void languageFrame(Bytes& out, int version, const char* id, const std::string& value,
                   const std::string& language = "XXX", const std::string& description = "") {
    Encoding enc = encodingFor(version, {&description, &value});
    Bytes body{uint8_t(enc)};
    body.insert(body.end(), language.begin(), language.end());
    putText(body, description, enc, true);
    putText(body, value, enc, false);
    appendFrame(out, version, id, body);
}

// FFmpeg names the lyrics of a USLT frame "lyrics-<description>-<language>" (the description
// only when there is one); a plain "lyrics" key has neither.
bool lyricsFrame(Bytes& out, int version, const std::string& key, const std::string& value) {
    if (strncasecmp(key.c_str(), "lyrics", 6) != 0 || (key.size() > 6 && key[6] != '-'))
        return false;
    std::string rest = key.size() > 7 ? key.substr(7) : "";
    std::string language = "XXX";
    const size_t dash = rest.rfind('-');
    const std::string last = dash == std::string::npos ? rest : rest.substr(dash + 1);
    if (last.size() == 3) {
        language = last;
        rest = dash == std::string::npos ? "" : rest.substr(0, dash);
    }
    languageFrame(out, version, "USLT", value, language, rest);
    return true;
}

// 2.3 keeps the year and the day apart: "2021-05-06" is TYER 2021 and TDAT 0605.
void dateFrames23(Bytes& out, const std::string& date) {
    auto digits = [&](size_t at, size_t n) {
        return date.size() >= at + n &&
               std::all_of(date.begin() + long(at), date.begin() + long(at + n), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(0, 4) || (date.size() != 4 && !(date.size() >= 10 && date[4] == '-' && date[7] == '-' &&
                                                 digits(5, 2) && digits(8, 2)))) {
        userTextFrame(out, 3, "date", date);
        return;
    }
    textFrame(out, 3, "TYER", date.substr(0, 4));
    if (date.size() >= 10)
        textFrame(out, 3, "TDAT", date.substr(8, 2) + date.substr(5, 2));
}

void textFrames(Bytes& out, const TagList& text, int version) {
    for (const auto& [key, value] : text) {
        if (lyricsFrame(out, version, key, value))
            continue;
        if (sameKey(key, "comment")) {
            languageFrame(out, version, "COMM", value);
        } else if (version == 3 && sameKey(key, "date")) {
            dateFrames23(out, value);
        } else if (std::string id = textFrameOf(key, version); !id.empty()) {
            textFrame(out, version, id, value);
        } else {
            userTextFrame(out, version, key, value);
        }
    }
}

void pictureFrame(Bytes& out, int version, const TagPicture& picture) {
    Encoding enc = encodingFor(version, {&picture.description});
    Bytes body{uint8_t(enc)};
    putText(body, pictureMime(picture.codec), Encoding::Latin1, true);
    body.push_back(uint8_t(std::clamp(picture.type, 0, 20)));
    putText(body, picture.description, enc, true);
    body.insert(body.end(), picture.data.begin(), picture.data.end());
    appendFrame(out, version, "APIC", body);
}

uint32_t milliseconds(double seconds) {
    return uint32_t(std::clamp(std::llround(seconds * 1000), 0LL, 0xFFFFFFFELL));
}

// Chapters as CHAP frames with their titles, listed in order by one top-level CTOC.
void chapterFrames(Bytes& out, int version, const std::vector<TagChapter>& chapters) {
    const size_t count = std::min<size_t>(chapters.size(), 255);
    if (count == 0)
        return;
    Bytes toc;
    putText(toc, "toc", Encoding::Latin1, true);
    toc.push_back(0x03); // top level, ordered
    toc.push_back(uint8_t(count));
    for (size_t c = 0; c < count; ++c) {
        const std::string id = "chp" + std::to_string(c);
        putText(toc, id, Encoding::Latin1, true);
        Bytes body;
        putText(body, id, Encoding::Latin1, true);
        putBigEndian(body, milliseconds(chapters[c].start));
        putBigEndian(body, milliseconds(chapters[c].end));
        putBigEndian(body, 0xFFFFFFFF); // no byte offsets: the times alone place the chapter
        putBigEndian(body, 0xFFFFFFFF);
        if (!chapters[c].title.empty())
            textFrame(body, version, "TIT2", chapters[c].title);
        appendFrame(out, version, "CHAP", body);
    }
    appendFrame(out, version, "CTOC", toc);
}

} // namespace

std::vector<uint8_t> id3v2Tag(const MediaTags& tags, int version) {
    version = version == 3 ? 3 : 4;
    Bytes frames;
    textFrames(frames, tags.text, version);
    chapterFrames(frames, version, tags.chapters);
    // The tag's size is a 28-bit number: a picture that does not fit is left out.
    for (const TagPicture& picture : tags.pictures) {
        Bytes frame;
        pictureFrame(frame, version, picture);
        if (frames.size() + frame.size() + kPadding <= kMaxFrame)
            frames.insert(frames.end(), frame.begin(), frame.end());
    }
    Bytes tag{'I', 'D', '3', uint8_t(version), 0, 0};
    putSyncSafe(tag, uint32_t(frames.size() + kPadding));
    tag.insert(tag.end(), frames.begin(), frames.end());
    tag.resize(tag.size() + kPadding, 0);
    return tag;
}
