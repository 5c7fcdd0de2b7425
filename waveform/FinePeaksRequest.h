// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Below the resolution of the whole file's peaks, the stretch in view is decoded at about a
// bucket per device pixel or finer (whole powers of two, so a deeper zoom often needs none).

class PeakBuckets;
class QString;
class RangePeaksLoader;
class ViewRange;

// Asks `fine` for the stretch `view` shows of the local file `path` when the whole file's
// peaks (`whole`) are too coarse there and what it has does not cover it already. An empty
// path, a whole view or peaks not yet known ask for nothing.
void requestFinePeaks(RangePeaksLoader& fine, const PeakBuckets* whole, const ViewRange& view, const QString& path,
                      double devicePixelRatio);
