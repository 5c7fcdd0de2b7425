// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform/FinePeaksRequest.h"

#include <algorithm>
#include <cmath>

#include "waveform/RangePeaksLoader.h"
#include "waveform/ViewRange.h"

namespace {

// Whether what `fine` holds of `path` covers first..end at `samplesPerBucket` or finer.
bool alreadyCovered(const RangePeaksLoader& fine, const QString& path, int64_t first, int64_t end, int64_t fileSamples,
                    int samplesPerBucket)
{
    const std::shared_ptr<const FinePeaks> have = fine.latest();
    if (!have || have->path != path || have->firstSample > first)
        return false;
    const int64_t haveSpb = have->buckets->format().samplesPerBucket;
    return have->firstSample + have->buckets->expectedCount() * haveSpb >= std::min(end, fileSamples) &&
           haveSpb <= samplesPerBucket;
}

} // namespace

void requestFinePeaks(RangePeaksLoader& fine, const PeakBuckets* whole, const ViewRange& view, const QString& path,
                      double devicePixelRatio)
{
    if (view.isWhole() || !whole || path.isEmpty())
        return;
    const PeaksFormat& format = whole->format();
    const double perPixel = view.secondsPerPixel() * format.sampleRate / devicePixelRatio;
    if (!(perPixel < format.samplesPerBucket))
        return;
    int spb = 1;
    while (spb * 2 <= perPixel)
        spb *= 2;
    const int64_t first = int64_t(std::floor(view.start() * format.sampleRate)) / spb * spb;
    const int64_t end = int64_t(std::ceil(view.end() * format.sampleRate)) + spb;
    const int64_t fileSamples = int64_t(std::ceil(view.total() * format.sampleRate));
    if (alreadyCovered(fine, path, first, end, fileSamples, spb))
        return;
    fine.request(path, first, end - first, spb);
}
