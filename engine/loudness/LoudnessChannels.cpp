// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loudness/LoudnessChannels.h"

#include <ebur128.h>

namespace {

// BS.1770 places a 5.1 layout's surround pair at ±110° whether FFmpeg calls it back or side; a
// layout that has both pairs (7.1) puts the side pair at ±90° and the back pair at ±135°, which
// counts at weight 1.
int surroundType(AVChannel channel, bool bothPairs) {
    const bool left = channel == AV_CHAN_SIDE_LEFT || channel == AV_CHAN_BACK_LEFT;
    if (!bothPairs)
        return left ? EBUR128_Mp110 : EBUR128_Mm110;
    if (channel == AV_CHAN_SIDE_LEFT || channel == AV_CHAN_SIDE_RIGHT)
        return left ? EBUR128_Mp090 : EBUR128_Mm090;
    return left ? EBUR128_Mp135 : EBUR128_Mm135;
}

int channelType(AVChannel channel, bool bothPairs) {
    switch (channel) {
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2: return EBUR128_UNUSED;
    case AV_CHAN_FRONT_LEFT:
    case AV_CHAN_STEREO_LEFT: return EBUR128_LEFT;
    case AV_CHAN_FRONT_RIGHT:
    case AV_CHAN_STEREO_RIGHT: return EBUR128_RIGHT;
    case AV_CHAN_SIDE_LEFT:
    case AV_CHAN_SIDE_RIGHT:
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_BACK_RIGHT: return surroundType(channel, bothPairs);
    case AV_CHAN_WIDE_LEFT: return EBUR128_Mp060;
    case AV_CHAN_WIDE_RIGHT: return EBUR128_Mm060;
    case AV_CHAN_SURROUND_DIRECT_LEFT: return EBUR128_Mp090;
    case AV_CHAN_SURROUND_DIRECT_RIGHT: return EBUR128_Mm090;
    case AV_CHAN_BACK_CENTER: return EBUR128_Mp180;
    case AV_CHAN_TOP_CENTER: return EBUR128_Tp000;
    case AV_CHAN_TOP_FRONT_LEFT: return EBUR128_Up030;
    case AV_CHAN_TOP_FRONT_CENTER: return EBUR128_Up000;
    case AV_CHAN_TOP_FRONT_RIGHT: return EBUR128_Um030;
    case AV_CHAN_TOP_SIDE_LEFT: return EBUR128_Up090;
    case AV_CHAN_TOP_SIDE_RIGHT: return EBUR128_Um090;
    case AV_CHAN_TOP_BACK_LEFT: return EBUR128_Up135;
    case AV_CHAN_TOP_BACK_CENTER: return EBUR128_Up180;
    case AV_CHAN_TOP_BACK_RIGHT: return EBUR128_Um135;
    case AV_CHAN_BOTTOM_FRONT_CENTER: return EBUR128_Bp000;
    case AV_CHAN_BOTTOM_FRONT_LEFT: return EBUR128_Bp045;
    case AV_CHAN_BOTTOM_FRONT_RIGHT: return EBUR128_Bm045;
    default: return EBUR128_CENTER; // in front or unnamed: weight 1
    }
}

} // namespace

std::vector<int> loudnessChannelTypes(const AVChannelLayout& given, bool dualMono) {
    const int count = given.nb_channels;
    if (count == 1)
        return {dualMono ? EBUR128_DUAL_MONO : EBUR128_CENTER};
    // A layout without names (a WAV file without a channel mask) is read in the default order
    // for its count, as players map it.
    AVChannelLayout layout{};
    if (given.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, count);
    else if (av_channel_layout_copy(&layout, &given) < 0)
        av_channel_layout_default(&layout, count);
    const bool bothPairs = av_channel_layout_index_from_channel(&layout, AV_CHAN_SIDE_LEFT) >= 0 &&
                           av_channel_layout_index_from_channel(&layout, AV_CHAN_BACK_LEFT) >= 0;
    std::vector<int> types(size_t(count > 0 ? count : 0));
    for (int c = 0; c < count; ++c)
        types[size_t(c)] = channelType(av_channel_layout_channel_from_index(&layout, unsigned(c)), bothPairs);
    av_channel_layout_uninit(&layout);
    return types;
}
