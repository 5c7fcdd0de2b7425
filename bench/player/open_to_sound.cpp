// SPDX-License-Identifier: GPL-3.0-or-later
// Time from opening a file in the preview player to its first audio reaching the device.
// Usage: open_to_sound FILE [RUNS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "player/PreviewPlayer.h"

namespace {

// Milliseconds from constructing the player to its soundStarted signal; -1 on timeout.
double openToSound(const QString& path, bool& silent)
{
    QElapsedTimer clock;
    clock.start();
    PreviewPlayer player(path);
    if (!player.isOpen()) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(player.errorString()));
        return -1;
    }
    QEventLoop loop;
    double elapsed = -1;
    QObject::connect(&player, &PreviewPlayer::soundStarted, &loop, [&] {
        elapsed = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    player.play();
    loop.exec();
    silent = player.isSilent();
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    bool silent = false;
    const double first = openToSound(path, silent); // includes connecting to the sound server
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(openToSound(path, silent));
    std::sort(times.begin(), times.end());
    if (first < 0 || times.front() < 0)
        return 1;
    std::printf("output: %s\n", silent ? "silent clock (no sound device)" : "sound device");
    std::printf("first open (connects to the sound server): %.1f ms\n", first);
    std::printf("open to sound over %d runs: min %.1f  median %.1f  max %.1f ms\n", runs, times.front(),
                times[times.size() / 2], times.back());
    return 0;
}
