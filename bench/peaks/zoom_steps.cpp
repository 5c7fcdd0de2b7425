// SPDX-License-Identifier: GPL-3.0-or-later
// Times of the zoomed strip for one file, through the widget offscreen: each zoom step from the
// whole file down to a sample per pixel (around points early, midway and late in the file), from
// the step to its complete picture (the decode of the stretch in view included, where the
// whole file's peaks do not reach), and a redraw at each zoom, both with the picture worked out
// afresh (after a step) and as the playhead moves (the picture kept). First, what the strip's
// fine-peaks reader does on its own thread when the file is opened: opening it and, for an MP3,
// indexing its frames.
// Usage: zoom_steps FILE
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/peaks/EventLoopWait.h"
#include "engine/peaks/PeaksRange.h"
#include "waveform/PeaksLoader.h"
#include "waveform/RangePeaksLoader.h"
#include "waveform/WaveformStrip.h"

namespace {

constexpr int kStripWidth = 868; // the cutter's strip in the default window
constexpr int kStripHeight = 160;

double msSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

double render(WaveformStrip& view, QImage& into)
{
    QElapsedTimer clock;
    clock.start();
    view.render(&into);
    return msSince(clock);
}

struct Step {
    double secondsInView;
    double complete;   // from the step to its complete picture
    double redraw;     // the picture worked out afresh
    double kept;       // a redraw with the picture kept
    bool decoded;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir cache; // a cold peaks cache of our own, not the user's
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zoom_steps FILE\n");
        return 2;
    }
    std::vector<double> prepared;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        RangeDecoder reader(argv[1]);
        if (reader.prepare()) {
            std::fprintf(stderr, "zoom_steps: cannot open %s\n", argv[1]);
            return 1;
        }
        prepared.push_back(msSince(clock));
        if (run == 0 && !reader.seeksByFrames())
            std::printf("no frame index: seeks go through the demuxer\n");
    }
    std::sort(prepared.begin(), prepared.end());
    std::printf("opening and indexing the file (5 runs): median %.1f ms, range %.1f to %.1f ms\n", prepared[2],
                prepared.front(), prepared.back());

    WaveformStrip view;
    view.resize(kStripWidth, kStripHeight);
    view.openAudioURL(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.pauseAudio();
    QElapsedTimer built;
    built.start();
    if (!waitFor([&] { return view.peaks()->complete(); })) {
        std::fprintf(stderr, "zoom_steps: no peaks\n");
        return 1;
    }
    std::printf("peaks of %.0f s built in %.2f s\n", view.viewRange().total(), msSince(built) / 1000);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    render(view, image);

    std::vector<Step> steps;
    for (double where : {0.1, 0.5, 0.93}) {
        view.zoomToFit();
        const double pinned = where * view.viewRange().total();
        for (int n = 0; n < 40 && view.viewRange().span() > view.viewRange().minimumSpan() * 1.0001; ++n) {
            const double x = view.viewRange().xAt(pinned);
            const std::shared_ptr<const FinePeaks> had = view.finePeaks()->latest();
            QElapsedTimer clock;
            clock.start();
            view.zoomAround(x, WaveformStrip::kZoomStep);
            const bool busy = view.finePeaks()->busy();
            waitFor([&] { return !view.finePeaks()->busy(); });
            QCoreApplication::processEvents(); // the decoded stretch's notice
            // A short stretch may be decoded before the loader is first asked whether it is busy.
            const bool decoded = busy || view.finePeaks()->latest() != had;
            const double redraw = render(view, image);
            Step step{view.viewRange().span(), msSince(clock), redraw, 0, decoded};
            step.kept = render(view, image);
            steps.push_back(step);
        }
    }
    std::printf("%12s %10s %14s %12s %12s\n", "s in view", "decoded", "complete ms", "redraw ms", "kept ms");
    for (const Step& s : steps)
        std::printf("%12.4f %10s %14.2f %12.2f %12.3f\n", s.secondsInView, s.decoded ? "yes" : "no", s.complete, s.redraw,
                    s.kept);
    auto worst = [&](auto field) {
        double most = 0;
        for (const Step& s : steps)
            most = std::max(most, s.*field);
        return most;
    };
    auto quantile = [&](auto field, double q) {
        std::vector<double> v;
        for (const Step& s : steps)
            v.push_back(s.*field);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    std::printf("median / 90th percentile of %zu steps: complete picture %.2f / %.2f ms, redraw afresh %.2f / %.2f ms, kept %.3f / %.3f ms\n",
                steps.size(), quantile(&Step::complete, 0.5), quantile(&Step::complete, 0.9), quantile(&Step::redraw, 0.5),
                quantile(&Step::redraw, 0.9), quantile(&Step::kept, 0.5), quantile(&Step::kept, 0.9));
    std::printf("worst of %zu steps: complete picture %.2f ms (aim 50), redraw afresh %.2f ms (aim 16), kept %.3f ms\n",
                steps.size(), worst(&Step::complete), worst(&Step::redraw), worst(&Step::kept));
    return 0;
}
