// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The peaks of an audio stream: for each bucket of samplesPerBucket samples and each channel,
// the smallest and the largest sample, as 16-bit values (full scale is ±32767).

#include <cstdint>
#include <vector>

struct PeaksFormat {
    int sampleRate = 0;
    int channels = 0;
    int samplesPerBucket = 0;

    bool isValid() const { return sampleRate > 0 && channels > 0 && samplesPerBucket > 0; }
    int valuesPerBucket() const { return 2 * channels; }
    double bucketSeconds() const { return double(samplesPerBucket) / sampleRate; }
};

struct Peaks {
    PeaksFormat format;
    std::vector<int16_t> values; // bucket after bucket, channel after channel: min, max

    int64_t bucketCount() const {
        return format.channels > 0 ? int64_t(values.size()) / format.valuesPerBucket() : 0;
    }
    // The same peaks over buckets `factor` times longer; the last one may cover fewer.
    Peaks reduced(int64_t factor) const;
};

// Folds the min/max pairs of `count` buckets (all channels) into one min/max pair.
void mergeBuckets(const int16_t* values, int64_t count, int channels, int16_t& lo, int16_t& hi);
