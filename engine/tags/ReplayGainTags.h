// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReplayGain 2.0 tags written into a file in place: the gain that brings it to -18 LUFS and
// its peak, for the track and for the album; an Opus file takes R128 gains instead (Q7.8 dB
// relative to -23 LUFS, as Opus players apply them on top of the header's output gain). The
// tags are written into a copy beside the file, which then replaces it: the file is whole,
// old or new, whatever happens midway, and only its tag bytes change.

#include <optional>
#include <string>

#include "engine/ffmpeg/StepError.h"
#include "engine/tags/TagLibFile.h"

// Whether files of the kind take gain tags: MP3, FLAC, Ogg Vorbis, Ogg Opus, and MP4 with AAC
// or ALAC.
bool takesGainTags(TagLibKind kind);

struct ReplayGain {
    double trackLufs = 0;
    double trackPeak = 0; // linear, the true peak (inter-sample), so gain never makes it clip
    std::optional<double> albumLufs;
    double albumPeak = 0;
};

// "-3.21 dB": the ReplayGain 2.0 gain of a loudness.
std::string replayGainText(double lufs);
// The R128 gain of a loudness: 256ths of a dB towards -23 LUFS, held in 16 bits.
int r128Gain(double lufs);

// Moves the ReplayGain tags of an MP3 file's ID3v2 tag by a level change laid on its audio (see
// shiftReplayGain), in place; a file without them is left alone.
StepError shiftId3v2ReplayGain(const std::string& path, double decibels);

// Writes the tags; a failure leaves the file as it was.
StepError writeReplayGainTags(const std::string& path, TagLibKind kind, const ReplayGain& gain);
