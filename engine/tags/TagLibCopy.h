// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags an output's muxer cannot write, put into the finished file with TagLib: the free-form
// items of an M4A (----:com.apple.iTunes:NAME), which FFmpeg's MP4 muxer drops; the chapters of
// a FLAC or Ogg Vorbis file as chapter comments, which its FLAC and Ogg muxers drop there; and
// the ID3v2 frames of an MP3 source that FFmpeg does not read and our ID3v2 writer does not model
// (ratings, private frames, identifiers, links). Done on the closed file, before the run names it: a failure fails the run, which then
// leaves nothing.

#include <string>

#include "engine/ffmpeg/StepError.h"
#include "engine/tags/MediaTags.h"
#include "engine/tags/TagLibFile.h"

// tags: what the output holds (already moved to its time); sourcePath: the file they were read
// from, whose free-form items an M4A output takes where tags still hold their names (so the
// source's own gapless data and the keys a split replaces stay out), and whose ID3v2 frames of
// those kinds an MP3 output takes. Touches the output only
// when it has something to add.
StepError copyTagsWithTagLib(const std::string& outputPath, TagLibKind outputKind, const MediaTags& tags,
                             const std::string& sourcePath);
