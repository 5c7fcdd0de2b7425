// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each channel of a layout counts towards loudness (ITU-R BS.1770): the libebur128 channel
// type that gives it its weight.

#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

// One type a channel, in the layout's order. LFE channels do not count; surround channels
// beside the listener (60° to 120°) count 1.41 times; a lone channel counts twice when
// `dualMono` (a mono recording played on both speakers of a stereo pair).
std::vector<int> loudnessChannelTypes(const AVChannelLayout& layout, bool dualMono);
