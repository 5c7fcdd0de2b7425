// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Mp3Fit.h"


// Fits a source's audio to MP3: the last table rate not above its own, else the first entry; six
// channels become two.
int32_t mp3SampleRateFor(int32_t rate) {
    if (rate <= 0)
        return 44100;
    int32_t fit = kMpegSampleRates.front();
    for (int32_t mpeg : kMpegSampleRates)
        if (mpeg <= rate)
            fit = mpeg;
    return fit;
}

int32_t mp3ChannelsFor(int32_t channels) {
    if (channels <= 0 || channels > 2)
        return 2;
    return channels;
}
