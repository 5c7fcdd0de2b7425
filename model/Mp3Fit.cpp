// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Mp3Fit.h"

#include <array>

namespace {
// MPEG-2.5, MPEG-2 and MPEG-1 rates, ascending.
constexpr std::array<int32_t, 9> kMpegRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
} // namespace

int32_t mp3SampleRateFor(int32_t rate) {
    if (rate <= 0)
        return 44100;
    int32_t fit = kMpegRates.front();
    for (int32_t mpeg : kMpegRates)
        if (mpeg <= rate)
            fit = mpeg;
    return fit;
}

int32_t mp3ChannelsFor(int32_t channels) {
    if (channels <= 0 || channels > 2)
        return 2;
    return channels;
}
