// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global gain of a Layer III frame's granules, changed in place. A granule's samples are
// scaled by 2^(global_gain / 4), so adding whole steps to it scales the decoded audio by
// 2^(steps / 4) without touching the coded spectrum: the frame keeps its size and its main data.

#include <cstdint>

#include "engine/mp3/Mp3Frame.h"

// One step of global_gain in decibels: 20 log10(2^(1/4)).
inline constexpr double kMp3GainStepDb = 1.5051499783199060;

// What changing the gain did to the granules of the frames it passed.
struct GranuleGainTally {
    int64_t frames = 0;
    int64_t granules = 0;
    int64_t silent = 0;  // global_gain 0, left at 0
    int64_t clamped = 0; // would have gone past 0 or 255, held there
};

// How many granule blocks the frame's side information holds (granules × channels), and the
// bit offset of each one's global_gain from the first bit of the side information, in the
// order they are written (granule by granule, channel by channel).
int globalGainBitOffsets(const Mp3Header& header, int offsets[4]);

// Reads the global_gain of granule block `block` (see globalGainBitOffsets).
int readGlobalGain(const uint8_t* frame, const Mp3Header& header, int block);

// Adds steps to every global_gain of the frame at frame (header.bytes long, at least up to its
// main data), keeping 0 at 0 and holding the others within 0..255; writes the CRC again when the
// frame has one.
void changeGranuleGains(uint8_t* frame, const Mp3Header& header, int steps, GranuleGainTally& tally);

// Steps down that take a granule to global_gain 0, which decodes to silence.
inline constexpr int kSilencedGranule = 255;

// Lowers the global_gain of each granule g of the frame (every channel alike) by stepsDown[g]
// (one entry per granule: 2 in MPEG-1, 1 in MPEG-2 and 2.5), holding it at 0; writes the CRC
// again when the frame has one.
void lowerGranuleGains(uint8_t* frame, const Mp3Header& header, const int stepsDown[2]);

// The CRC-16 a protected frame carries (polynomial 0x8005, starting at 0xFFFF) over its
// header's last two bytes and its side information.
uint16_t mp3FrameCrc(const uint8_t* frame, const Mp3Header& header);
