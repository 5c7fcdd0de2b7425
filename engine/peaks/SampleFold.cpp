// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/peaks/SampleFold.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// Samples as 16-bit peaks: integers keep their top 16 bits, floats scale ±1 to ±32767.
inline int16_t toPeak(uint8_t v) { return int16_t((int(v) - 128) * 256); }
inline int16_t toPeak(int16_t v) { return v; }
inline int16_t toPeak(int32_t v) { return int16_t(v >> 16); }
inline int16_t toPeak(int64_t v) { return int16_t(v >> 48); }
inline int16_t toPeak(double v) {
    if (std::isnan(v))
        return 0;
    return int16_t(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0));
}
inline int16_t toPeak(float v) { return toPeak(double(v)); }

// min and max of n contiguous samples. Eight running pairs, each updated in the order the
// samples come, give the compiler vector min/max without reordering a float comparison.
template <class T>
void minMaxContiguous(const T* p, int n, T& lo, T& hi) {
    constexpr int kLanes = 8;
    T a[kLanes], b[kLanes];
    for (int j = 0; j < kLanes; ++j)
        a[j] = b[j] = p[0];
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            const T v = p[i + j];
            a[j] = v < a[j] ? v : a[j];
            b[j] = v > b[j] ? v : b[j];
        }
    for (; i < n; ++i) {
        a[0] = p[i] < a[0] ? p[i] : a[0];
        b[0] = p[i] > b[0] ? p[i] : b[0];
    }
    lo = a[0];
    hi = b[0];
    for (int j = 1; j < kLanes; ++j) {
        lo = a[j] < lo ? a[j] : lo;
        hi = b[j] > hi ? b[j] : hi;
    }
}

#if defined(__SSE__)
// Most decoders give planar floats; four at a time. _mm_min_ps(v, a) is v < a ? v : a, the
// scalar rule, so a NaN sample is skipped here as there.
template <>
void minMaxContiguous<float>(const float* p, int n, float& lo, float& hi) {
    __m128 a = _mm_set1_ps(p[0]), b = a;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(p + i);
        a = _mm_min_ps(v, a);
        b = _mm_max_ps(v, b);
    }
    float as[4], bs[4];
    _mm_storeu_ps(as, a);
    _mm_storeu_ps(bs, b);
    lo = as[0];
    hi = bs[0];
    for (int j = 1; j < 4; ++j) {
        lo = as[j] < lo ? as[j] : lo;
        hi = bs[j] > hi ? bs[j] : hi;
    }
    for (; i < n; ++i) {
        lo = p[i] < lo ? p[i] : lo;
        hi = p[i] > hi ? p[i] : hi;
    }
}
#endif

// min and max of n samples `stride` apart, folded into lo and hi as peaks.
template <class T>
void minMax(const T* p, ptrdiff_t stride, int n, int16_t& lo, int16_t& hi) {
    T a = p[0], b = p[0];
    if (stride == 1) {
        minMaxContiguous(p, n, a, b);
    } else {
        for (int i = 1; i < n; ++i) {
            const T v = p[i * stride];
            a = v < a ? v : a;
            b = v > b ? v : b;
        }
    }
    lo = std::min(lo, toPeak(a));
    hi = std::max(hi, toPeak(b));
}

template <class T>
void foldChannels(const AVFrame* frame, bool planar, int offset, int count, int16_t* acc) {
    const int channels = frame->ch_layout.nb_channels;
    for (int c = 0; c < channels; ++c) {
        const T* p = planar ? reinterpret_cast<const T*>(frame->extended_data[c]) + offset
                            : reinterpret_cast<const T*>(frame->extended_data[0]) + ptrdiff_t(offset) * channels + c;
        minMax(p, planar ? 1 : channels, count, acc[2 * c], acc[2 * c + 1]);
    }
}

} // namespace

void foldSamples(const AVFrame* frame, int offset, int count, int16_t* acc) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return foldChannels<uint8_t>(frame, planar, offset, count, acc);
    case AV_SAMPLE_FMT_S16: return foldChannels<int16_t>(frame, planar, offset, count, acc);
    case AV_SAMPLE_FMT_S32: return foldChannels<int32_t>(frame, planar, offset, count, acc);
    case AV_SAMPLE_FMT_S64: return foldChannels<int64_t>(frame, planar, offset, count, acc);
    case AV_SAMPLE_FMT_FLT: return foldChannels<float>(frame, planar, offset, count, acc);
    case AV_SAMPLE_FMT_DBL: return foldChannels<double>(frame, planar, offset, count, acc);
    default: return; // no other sample format exists
    }
}

