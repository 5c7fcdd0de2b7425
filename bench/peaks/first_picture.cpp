// SPDX-License-Identifier: GPL-3.0-or-later
// Times of the strip's waveform for one file, as the strip gets them from PeaksLoader:
// from starting the loader to a picture across the whole strip (coarse is fine), to the
// complete peaks, and, with the entry then cached, from starting again to the complete peaks.
// Usage: first_picture FILE [RUNS]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"

namespace {

constexpr int kStripWidth = 868; // the cutter's strip in the default window

// True when every column of the strip has something to draw.
bool wholeStripDrawn(const PeaksLoader& loader)
{
    const std::shared_ptr<const PeakBuckets> buckets = loader.buckets();
    if (!buckets)
        return false;
    const std::vector<PeakColumn> columns =
        peakColumns(*buckets, kStripWidth, double(buckets->expectedCount()));
    return std::none_of(columns.begin(), columns.end(), [](const PeakColumn& c) { return c.kind == PeakColumn::Unknown; });
}

// Milliseconds until `done`, polled every 0.2 ms; -1 after 120 s.
template <class Done>
double msUntil(const QElapsedTimer& clock, Done done)
{
    while (!done()) {
        if (clock.elapsed() > 120000)
            return -1;
        QThread::usleep(200);
    }
    return clock.nsecsElapsed() / 1e6;
}

struct Run {
    double firstPicture = 0;
    double complete = 0;
    double fromCache = 0;
    double cacheLoad = 0; // of that, reading the entry
};

Run measure(const QString& path)
{
    QTemporaryDir cacheDir;
    const PeaksCache cache(cacheDir.path());
    Run run;
    {
        PeaksLoader loader(cache);
        QElapsedTimer clock;
        clock.start();
        loader.start(path);
        run.firstPicture = msUntil(clock, [&] { return wholeStripDrawn(loader) || loader.complete(); });
        run.complete = msUntil(clock, [&] { return !loader.running(); });
    }
    QElapsedTimer load;
    load.start();
    cache.load(path);
    run.cacheLoad = load.nsecsElapsed() / 1e6;
    PeaksLoader again(cache);
    QElapsedTimer clock;
    clock.start();
    again.start(path);
    run.fromCache = msUntil(clock, [&] { return again.complete() || !again.running(); });
    // And drawn: the strip's first paint after the peaks arrive.
    QImage strip(kStripWidth, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    PeaksPainter().paint(painter, strip.rect(), 1.0, again.buckets().get(), 0);
    run.fromCache = clock.nsecsElapsed() / 1e6;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    std::vector<double> first, complete, cached;
    for (int i = 0; i < runs; ++i) {
        const Run r = measure(path);
        if (r.firstPicture < 0 || r.complete < 0 || r.fromCache < 0)
            return 1;
        first.push_back(r.firstPicture);
        complete.push_back(r.complete);
        cached.push_back(r.fromCache);
        std::printf("run %d: first picture %.1f ms, complete %.1f ms, reopened from the cache %.1f ms "
                    "(reading the entry alone %.1f ms)\n", i + 1, r.firstPicture, r.complete, r.fromCache, r.cacheLoad);
    }
    for (auto* v : {&first, &complete, &cached})
        std::sort(v->begin(), v->end());
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("median of %d runs: first picture %.1f ms (aim 300), complete %.1f ms, from the cache %.1f ms (aim 50)\n",
                runs, median(first), median(complete), median(cached));
    return 0;
}
