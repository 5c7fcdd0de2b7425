// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chapters as FLAC and Ogg files keep them in their Vorbis comment: CHAPTER001=00:01:02.500
// gives a start, CHAPTER001NAME its title; a chapter ends where the next begins. Read through
// TagLib, because FFmpeg names a chapter only when its NAME comes after its start in the
// comment, and leaves the NAME it could not place among the text tags.

#include <optional>
#include <string>
#include <vector>

#include "engine/tags/MediaTags.h"
#include "engine/tags/TagLibFile.h"

// CHAPTERnnn or CHAPTERnnnNAME, in any case.
bool isChapterComment(const std::string& key);

// "01:02:03.456" for 3723.456 seconds (whole milliseconds).
std::string chapterTimeText(double seconds);

// The chapters in the comment, in order of their start, the last ending at fileEnd; those
// whose start is unreadable or not before fileEnd are left out.
std::vector<TagChapter> chaptersOfComment(const TagLib::Ogg::XiphComment& comment, double fileEnd);

// The chapters of the FLAC or Ogg file at path; nullopt when TagLib cannot read it.
std::optional<std::vector<TagChapter>> readXiphChapters(const std::string& path, TagLibKind kind, double fileEnd);

// Puts chapters in place of every chapter comment the comment held, numbered from 001.
void setChapterComments(TagLib::Ogg::XiphComment& comment, const std::vector<TagChapter>& chapters);
