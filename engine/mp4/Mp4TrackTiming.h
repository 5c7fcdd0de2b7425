// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long an MP4 file says its tracks play: the movie's and each track's durations and a
// track's edit list, with where each number stands in the file (a finished cut mends them in
// place). Read from the boxes themselves, as a player of the standard reads them.

#include <cstdint>
#include <optional>
#include <vector>
#include "engine/mp4/Mp4Boxes.h"

// A number in the file and where it stands.
struct Mp4Field {
    int64_t at = -1;
    int bytes = 0;
    int64_t value = 0;
};

struct Mp4TrackTiming {
    uint32_t trackId = 0;
    uint32_t handler = 0;         // 'soun' for audio
    uint32_t movieTimescale = 0;  // mvhd: units of the durations of the movie, the track and the edits
    uint32_t mediaTimescale = 0;  // mdhd: units of the samples' times and of an edit's media time
    Mp4Field movieDuration;       // mvhd
    Mp4Field trackDuration;       // tkhd
    Mp4Field mediaDuration;       // mdhd: the samples of the sample table, all of them
    // The edit list: how many edits, and the first one's duration, start in the media and rate.
    int editCount = 0;
    Mp4Field editDuration;
    Mp4Field editMediaTime;       // -1 for an empty edit
    int32_t editRate = 0;         // 16.16 fixed point; 0x10000 plays at normal speed

    // One edit playing the media at normal speed: the usual way to say a gapless track's
    // priming (the media time) and its length (the duration).
    bool hasSingleEdit() const { return editCount == 1 && editMediaTime.value >= 0 && editRate == 0x10000; }
    // The single edit's duration in media time units, to the nearest.
    int64_t editMediaLength() const;
};

// Every track of the file's movie; empty for a file whose movie box cannot be read.
std::vector<Mp4TrackTiming> readTrackTimings(Mp4Boxes& boxes);
