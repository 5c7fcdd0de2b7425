// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/Peaks.h"

#include <algorithm>

// Reduces min/max pairs, either across all channels into one pair or per channel into longer
// buckets. The fold widens the lo and hi passed in, so callers seed them and a count of zero
// leaves them unchanged.
void mergeBuckets(const int16_t* values, int64_t count, int channels, int16_t& lo, int16_t& hi) {
    const int64_t n = count * channels;
    for (int64_t i = 0; i < n; ++i) {
        lo = std::min(lo, values[2 * i]);
        hi = std::max(hi, values[2 * i + 1]);
    }
}

Peaks Peaks::reduced(int64_t factor) const {
    if (factor <= 1)
        return *this;
    Peaks out;
    out.format = format;
    // The product is formed in 64 bits and capped, so a large factor cannot overflow the int
    // field.
    out.format.samplesPerBucket = int(std::min<int64_t>(int64_t(format.samplesPerBucket) * factor, INT32_MAX));
    const int64_t buckets = bucketCount();
    const int stride = format.valuesPerBucket();
    out.values.reserve(size_t((buckets + factor - 1) / factor * stride));
    for (int64_t first = 0; first < buckets; first += factor) {
        // Ten buckets with factor 4 become groups of 4, 4 and 2.
        const int64_t count = std::min(factor, buckets - first);
        for (int c = 0; c < format.channels; ++c) {
            int16_t lo = INT16_MAX, hi = INT16_MIN;
            for (int64_t b = first; b < first + count; ++b) {
                lo = std::min(lo, values[size_t(b * stride + 2 * c)]);
                hi = std::max(hi, values[size_t(b * stride + 2 * c + 1)]);
            }
            out.values.push_back(lo);
            out.values.push_back(hi);
        }
    }
    return out;
}
