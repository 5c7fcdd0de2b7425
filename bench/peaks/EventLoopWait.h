// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The peaks benchmarks wait for the strip's background work by running the event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the event loop until `done`; false after 120 s. Polls every 0.1 ms, so a measured
// wait is not rounded up by the poll.
template <class Done>
bool waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return true;
}
