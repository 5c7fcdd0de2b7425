// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the zoomed strip in docs/, drawn offscreen: the whole file with a marked
// span, the same span's start zoomed in until the ruler counts milliseconds, and the overview
// band at that zoom, enlarged. Usage: strip_pictures FILE START END OUTDIR (times in seconds)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "bench/peaks/EventLoopWait.h"
#include "waveform/PeaksLoader.h"
#include "waveform/RangePeaksLoader.h"
#include "waveform/WaveformStrip.h"

int main(int argc, char** argv)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: strip_pictures FILE START END OUTDIR\n");
        return 2;
    }
    const double start = std::atof(argv[2]), end = std::atof(argv[3]);
    const QString out = QString::fromLocal8Bit(argv[4]);
    WaveformStrip view;
    view.resize(868, 160);
    view.openAudioURL(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.pauseAudio();
    if (!waitFor([&] { return view.peaks()->complete(); }))
        return 1;
    const double total = view.viewRange().total();
    view.setAnchorRightAt(float(end / total));
    view.setAnchorLeftAt(float(start / total));
    view.grab().save(out + "/strip-whole.png");
    // Around the start until a pixel is a few samples and the ruler counts milliseconds.
    for (int i = 0; i < 30 && view.viewRange().secondsPerPixel() > 0.00005; ++i)
        view.zoomAround(view.viewRange().xAt(start), WaveformStrip::kZoomStep);
    waitFor([&] { return !view.finePeaks()->busy(); });
    QCoreApplication::processEvents();
    const QImage zoomed = view.grab().toImage();
    zoomed.save(out + "/strip-zoomed-cut.png");
    const QRect band = view.overviewRect().united(view.rulerRect());
    zoomed.copy(band).scaled(band.width(), band.height() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(out + "/strip-overview.png");
    return 0;
}
