// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/MainWindowFixture.h"

#include "ui/SegmentedControl.h"

#include <QAbstractButton>

void MainWindowTest::clickSegment(int segment)
{
    static_cast<QAbstractButton*>(widget<SegmentedControl>("mButtonSeg")->segmentButton(segment))->click();
}
