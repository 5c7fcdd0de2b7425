// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's time fields announce the user's edits and nothing else.
#include <QTest>
#include <gtest/gtest.h>

#include "tests/waveform/WaveformTestSupport.h"
#include "waveform/TimeField.h"

// Types into a time field with simulated keys, then changes texts from code, and counts the
// "onTextDidChangeNotify" posts to tell the two apart.
TEST(TimeField, EachUserEditPostsOnceWithTheField)
{
    NotificationRecorder edits("onTextDidChangeNotify");
    TimeField field;
    QTest::keyClick(&field, Qt::Key_5);
    ASSERT_EQ(edits.objects.size(), 1);
    EXPECT_EQ(edits.objects[0].value<QObject*>(), &field);

    // The recorder keeps adding up, so 2 means one post for the digit and one for its removal.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(edits.objects.size(), 2);
}

TEST(TimeField, TextsSetByTheProgramPostNothing)
{
    NotificationRecorder edits("onTextDidChangeNotify");
    TimeField field;
    field.setText("00:00:05.000");
    field.clear();
    EXPECT_TRUE(edits.objects.isEmpty());
}

TEST(TimeField, StripWritingTimesPostsNothing)
{
    // Recorded by notification name, not by field, so a post from whichever field the strip writes
    // would show.
    NotificationRecorder edits("onTextDidChangeNotify");
    WiredStrip strip;
    strip.view.setAnchorRightAt(0.5f);
    strip.view.setAnchorLeft(); // writes the start and clip fields
    EXPECT_TRUE(edits.objects.isEmpty());
}
