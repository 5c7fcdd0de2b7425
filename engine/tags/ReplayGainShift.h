// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gain tags of a file whose level was changed: a player applies ReplayGain (and an Opus
// player R128 gain) on top of the audio, so tags copied as they were would undo the change or
// push the audio past full scale. Gains move the other way by the change, peaks with it.

#include <string>
#include <utility>
#include <vector>

#include "engine/tags/MediaTags.h"

// Moves REPLAYGAIN_TRACK/ALBUM_GAIN by -decibels, REPLAYGAIN_TRACK/ALBUM_PEAK by the factor of
// decibels and R128_TRACK/ALBUM_GAIN (256ths of a dB) by -decibels, in place. Returns the tags it
// changed, in their new values; a value that is no number is left as it is.
TagList shiftReplayGain(TagList& tags, double decibels);
