// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an MP3 stream can hold. LAME refuses any other sample rate and more than two channels,
// and it would do so only at the end of a long run; a re-encoded output asks for the nearest
// settings it can hold instead.

#include <array>
#include <cstdint>

// MPEG-2.5, MPEG-2 and MPEG-1 sample rates, ascending.
inline constexpr std::array<int32_t, 9> kMpegSampleRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// The highest MPEG audio rate not above `rate` (48000 for anything higher); the lowest,
// 8000, below that; 44100 when the rate is unknown (0 or less).
int32_t mp3SampleRateFor(int32_t rate);

// At most two channels (more are down-mixed by the resampler); stereo when unknown.
int32_t mp3ChannelsFor(int32_t channels);
