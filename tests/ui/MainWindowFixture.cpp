// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/MainWindowFixture.h"

#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>

// Polls a condition while the event loop runs, testing it before the clock so that one already
// true succeeds even with no time left, and clicks the view switch.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void MainWindowTest::clickSegment(int segment)
{
    static_cast<QAbstractButton*>(widget<SegmentedControl>("mButtonSeg")->segmentButton(segment))->click();
}
