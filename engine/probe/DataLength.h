// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The length a file's audio really has, its header's claim checked against the data that is
// there: a damaged count or a file cut short must not make a recording seem longer or shorter
// than what a player plays. MP3 by its frame index; PCM in WAV and AIFF by the bytes of the data
// chunk that the file holds; FLAC and Ogg by the end of their last packets (the last decodable
// FLAC frame, the last Ogg page's packets counted on from the granules before it); MP4 by the
// sample table's packets that lie inside the file. Every probe, cut and check takes its length
// from here.

#include <cstdint>
#include <string>

#include "engine/ffmpeg/FFmpegPtr.h"

// The played length, in samples at `rate` (the audio decoder's), of the file at path opened as
// format; -1 when neither the header nor the data tells.
int64_t checkedPlayedSamples(const AVFormatContext* format, const std::string& path, int rate);
