// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cut/SampleAlignment.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// A fit that leaves more than this share of the signal's energy unexplained is no fit. Lossy
// decoders differ from the source's decode by a little dither and rounding after a cut's first
// packet; another place in the audio differs by about all of it.
constexpr double kWorstFit = 0.05;

// The channels summed: one number a frame, enough to tell places apart.
std::vector<double> mono(const SampleStretch& stretch) {
    std::vector<double> sum(size_t(stretch.frames()), 0.0);
    for (size_t k = 0; k < stretch.samples.size(); ++k)
        sum[k / size_t(stretch.channels)] += stretch.samples[k];
    return sum;
}

} // namespace

std::optional<int64_t> placeInSource(const SampleStretch& source, int64_t sourceFrom, const SampleStretch& part,
                                     int64_t lowest, int64_t highest, int64_t guess) {
    if (source.channels != part.channels || part.frames() == 0)
        return std::nullopt;
    const std::vector<double> s = mono(source), p = mono(part);
    double partEnergy = 0;
    for (double v : p)
        partEnergy += v * v;
    if (!(partEnergy > 0))
        return std::nullopt;
    const auto length = int64_t(p.size());
    double best = std::numeric_limits<double>::infinity();
    std::vector<std::pair<int64_t, double>> fits;
    for (int64_t place = lowest; place <= highest; ++place) {
        const int64_t at = place - sourceFrom;
        if (at < 0 || at + length > int64_t(s.size()))
            continue;
        double error = 0;
        for (int64_t k = 0; k < length && error <= best * 1.000001; ++k) {
            const double d = s[size_t(at + k)] - p[size_t(k)];
            error += d * d;
        }
        fits.emplace_back(place, error);
        best = std::min(best, error);
    }
    if (fits.empty() || best > kWorstFit * partEnergy)
        return std::nullopt;
    std::optional<int64_t> chosen;
    for (const auto& [place, error] : fits) {
        if (error <= best * 1.000001 + partEnergy * 1e-15 &&
            (!chosen || std::llabs(place - guess) < std::llabs(*chosen - guess)))
            chosen = place;
    }
    return chosen;
}
