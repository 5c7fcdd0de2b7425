// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gapless description of a finished MP4 file with one audio track: which of the samples its
// packets decode to are played. Written as an edit list (media time: the samples skipped at the
// start; duration: the samples played) and, for players that read iTunes' own description
// instead, as an iTunSMPB item (priming, padding, length).

#include <cstdint>
#include <string>
#include "engine/ffmpeg/StepError.h"

struct Mp4Gapless {
    int64_t priming = 0; // decoded samples before the first one played
    int64_t length = 0;  // samples played
    int64_t decoded = 0; // samples the track's packets decode to, whole packets
};

// Mends the file at path as FFmpeg's MP4 muxer left it. The muxer writes the edit's media
// time from the first packet's time stamp, but its duration (and the track's and the movie's)
// as the end of the last packet, and it writes no iTunSMPB. Ends the edit, the track and the
// movie at gapless.length, in place, and appends the iTunSMPB item to the file's item list.
// The movie's time scale must be the track's (so the length is whole samples), the audio
// track the only one (a chapter track may stand beside it), its single edit starting at
// gapless.priming, and the movie box last.
StepError writeGaplessEdit(const std::string& path, const Mp4Gapless& gapless);

// The iTunSMPB text for gapless: twelve hexadecimal fields, the second the priming, the third
// the padding after the played samples, the fourth their count.
std::string iTunesGaplessText(const Mp4Gapless& gapless);
