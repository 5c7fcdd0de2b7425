// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tags/XiphChapters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include <taglib/tfile.h>
#include <taglib/xiphcomment.h>

namespace {

// Converts between numbered chapter comments and a list of timed chapters. Reading gathers starts
// and titles by number, sorts by start and derives each end from the next start; writing clears
// the old chapter fields and numbers the new ones in list order. Both directions recognise keys
// through chapterKeyOf.
constexpr char kPrefix[] = "CHAPTER";
// sizeof counts the terminating zero, hence the minus one: 7 characters.
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// The number of a chapter comment and whether it is the title; -1 for any other key.
struct ChapterKey {
    long number = -1;
    bool name = false;
};

// "Chapter002name" gives number 2 with name set; "CHAPTER" alone or "CHAPTER1X" gives -1. The
// limit of nine digits keeps std::stol within range even where long has 32 bits.
ChapterKey chapterKeyOf(const std::string& key) {
    std::string upper = key;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.compare(0, kPrefixLength, kPrefix) != 0)
        return {};
    size_t end = kPrefixLength;
    while (end < upper.size() && std::isdigit(static_cast<unsigned char>(upper[end])))
        ++end;
    const std::string rest = upper.substr(end);
    if (end == kPrefixLength || end - kPrefixLength > 9 || (!rest.empty() && rest != "NAME"))
        return {};
    return {std::stol(upper.substr(kPrefixLength, end - kPrefixLength)), !rest.empty()};
}

// HH:MM:SS with an optional fraction; NaN when the text is not that.
double parseTime(const std::string& text) {
    unsigned hours = 0, minutes = 0;
    double seconds = 0;
    int used = 0;
    // %n stores how much was read, so trailing text fails the size test. The seconds test is
    // written as a negation so that NaN, which %lf accepts, fails too.
    if (std::sscanf(text.c_str(), "%u:%u:%lf%n", &hours, &minutes, &seconds, &used) != 3 ||
        size_t(used) != text.size() || minutes >= 60 || !(seconds >= 0 && seconds < 60))
        return NAN;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::string utf8Of(const TagLib::String& text) { return text.to8Bit(true); }

struct CommentChapter {
    double start = NAN;
    std::string title;
};

} // namespace

bool isChapterComment(const std::string& key) { return chapterKeyOf(key).number >= 0; }

std::string chapterTimeText(double seconds) {
    // Rounding the whole time first lets the carry through: 59.9996 becomes 60000 ms and prints as
    // 00:01:00.000, not as 60 seconds.
    const long long ms = std::llround(std::max(seconds, 0.0) * 1000);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

std::vector<TagChapter> chaptersOfComment(const TagLib::Ogg::XiphComment& comment, double fileEnd) {
    // Keyed by number, so a start and its title meet in either order, and CHAPTER1 and CHAPTER001
    // share an entry.
    std::map<long, CommentChapter> numbered;
    for (const auto& [key, values] : comment.fieldListMap()) {
        const ChapterKey chapter = chapterKeyOf(utf8Of(key));
        if (chapter.number < 0 || values.isEmpty())
            continue;
        if (chapter.name)
            numbered[chapter.number].title = utf8Of(values.front());
        else
            numbered[chapter.number].start = parseTime(utf8Of(values.front()));
    }
    std::vector<TagChapter> chapters;
    // A title without a start still has NaN here and drops out. fileEnd is a provisional end, kept
    // only by the last chapter.
    for (const auto& [number, chapter] : numbered)
        if (chapter.start < fileEnd) // NaN is never less
            chapters.push_back({chapter.start, fileEnd, chapter.title});
    std::stable_sort(chapters.begin(), chapters.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (size_t c = 0; c + 1 < chapters.size(); ++c)
        chapters[c].end = chapters[c + 1].start;
    // Of chapters with equal starts only the last survives: starts 0, 60, 60 with fileEnd 180
    // leave 0-60 and 60-180.
    std::erase_if(chapters, [](const TagChapter& c) { return !(c.end > c.start); });
    return chapters;
}

std::optional<std::vector<TagChapter>> readXiphChapters(const std::string& path, TagLibKind kind, double fileEnd) {
    std::unique_ptr<TagLib::File> file = openTagLibFile(path, kind, true);
    const TagLib::Ogg::XiphComment* comment = file ? xiphCommentOf(*file, kind) : nullptr;
    if (!comment)
        return std::nullopt;
    return chaptersOfComment(*comment, fileEnd);
}

void setChapterComments(TagLib::Ogg::XiphComment& comment, const std::vector<TagChapter>& chapters) {
    // Keys are collected first because removeFields changes the map being walked.
    std::vector<TagLib::String> held;
    for (const auto& [key, values] : comment.fieldListMap())
        if (isChapterComment(utf8Of(key)))
            held.push_back(key);
    for (const TagLib::String& key : held)
        comment.removeFields(key);
    // Only start and title are stored, so a gap between chapters is not kept.
    for (size_t c = 0; c < chapters.size(); ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%03zu", kPrefix, c + 1);
        comment.addField(key, chapterTimeText(chapters[c].start), true);
        if (!chapters[c].title.empty())
            comment.addField(std::string(key) + "NAME", TagLib::String(chapters[c].title, TagLib::String::UTF8), true);
    }
}
