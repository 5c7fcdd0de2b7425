// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether files can go into one splice without lossy encoding before any run starts: each one
// lossless audio that the output's format holds (LosslessSpliceRun), all of one codec, sample
// rate, channel layout and sample format, so that one encoder takes them all as they are; or MP3
// into an MP3 file (Mp3SpliceRun), all of one MPEG version, sample rate and channel count.

#include <string>
#include <vector>

// "" when they can; otherwise one line naming the first file that cannot and why, such as
// "b.flac: 48000 Hz, the others 44100 Hz" (the others: what most of the files have), "b.mp3:
// mono, the others stereo" or "a.ogg: joining Vorbis without re-encoding is not supported yet".
// outputName: the output's file name (its extension picks the format); doing: what the run does,
// for the message ("joining"); encodeLossyAgain: AAC, Vorbis and Opus pass too, to be encoded
// again whole in their own codec.
std::string spliceRefusal(const std::vector<std::string>& paths, const std::string& outputName,
                          const std::string& doing, bool encodeLossyAgain = false);
