// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, replacing, refusing and removing the cutter's file.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "waveform/AcceptedExtensions.h"
#include "waveform/TimeField.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using platform::localized;

// The panel responder answers with a cancel, so the click returns without a user and the options
// the panel was asked with can be read afterwards. A cancelled panel must leave both the list and
// the loaded flag as they were.
TEST_F(MainWindowTest, OpenPanelOffersOneAudioFileAsASheet)
{
    platform::OpenPanelResponder panel;
    panel.cancel();
    widget<QToolButton>("mButCutAdd")->click();
    // This has to be an assertion that ends the test: front() on an empty list is undefined.
    ASSERT_EQ(panel.requests().size(), 1u);
    const platform::OpenPanelOptions& options = panel.requests().front();
    EXPECT_FALSE(options.allowsMultipleSelection);
    EXPECT_FALSE(options.canChooseDirectories);
    // The count pins the length of the whole extension list, so adding or dropping an extension
    // means changing this number as well.
    EXPECT_EQ(options.allowedFileTypes.size(), 80);
    EXPECT_TRUE(options.allowedFileTypes.contains("mp+"));
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_FALSE(controller->mFileLoaded);
}

// One open has to bring the list, the strip, the buttons, the time fields and the name fields into
// step, so the test checks each group after a single trip through the panel.
TEST_F(MainWindowTest, OpeningAFileFillsTheCutterAndPlaysAtOnce)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));

    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    // The reference points into the list's own entry, so it is good only while this file stays in
    // the list.
    const ListedFile& node = *FileLists::cutArray().front();
    EXPECT_EQ(cutterPath(), media("cbr.mp3"));
    EXPECT_EQ(status(), STATUS_PLAYING);
    EXPECT_EQ(wave()->url(), QUrl::fromLocalFile(media("cbr.mp3")));
    EXPECT_TRUE(c.mFileLoaded);
    EXPECT_TRUE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_TRUE(widget<QToolButton>("mButCutStop")->isEnabled());
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().pause));
    EXPECT_EQ(widget<QToolButton>("mButCutPlay")->toolTip(), localized("zanting"));

    // The expected text is worked out from the entry's own duration. A fresh file's span runs from
    // zero to its end, so end point, clip length and total time all show the same text.
    const QString duration = WaveformStrip::timeToString(node.duration());
    EXPECT_EQ(widget<TimeField>("mTextStartPoint")->text(), "00:00:00.000");
    EXPECT_EQ(widget<TimeField>("mTextEndPoint")->text(), duration);
    EXPECT_EQ(widget<QLineEdit>("mTextClipTime")->text(), duration);
    EXPECT_EQ(widget<QLineEdit>("mTextTotalTime")->text(), duration);
    // The value is in milliseconds: the file lasts about 10 s, so it must lie near 10000.
    EXPECT_GT(c.cutter().mDurationValue, 9900.f);
    EXPECT_LT(c.cutter().mDurationValue, 10200.f);
    // Going to int and back changes nothing only when there is no fraction: 10031.0 would pass,
    // 10031.5 would fail.
    EXPECT_EQ(c.cutter().mDurationValue, float(int(c.cutter().mDurationValue)));
    EXPECT_EQ(widget<QLineEdit>("mTextFileName")->text(), media("cbr.mp3"));
    EXPECT_EQ(c.cutter().mFileName, "cbr");
    EXPECT_EQ(c.cutter().mExtension, "mp3");

    EXPECT_TRUE(wave()->isVisible());
    EXPECT_FALSE(widget<QLabel>("mImageViewBgTitle")->isVisible());
    EXPECT_FALSE(widget<TimeField>("mTextStartPoint")->isReadOnly());
    EXPECT_FALSE(widget<TimeField>("mTextEndPoint")->isReadOnly());
    EXPECT_NE(widget<TimeField>("mTextStartPoint")->focusPolicy(), Qt::NoFocus);
}

// No remove comes between the two opens, so the second open itself has to drop the first entry.
// The list must hold one file, not two, and playback must start again with the new one.
TEST_F(MainWindowTest, OpeningASecondFileReplacesTheFirst)
{
    openThroughPanel(media("cbr.mp3"));
    ASSERT_EQ(status(), STATUS_PLAYING);
    openThroughPanel(media("tone.flac"));

    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    EXPECT_EQ(cutterPath(), media("tone.flac"));
    EXPECT_EQ(wave()->url(), QUrl::fromLocalFile(media("tone.flac")));
    EXPECT_EQ(status(), STATUS_PLAYING);
    EXPECT_TRUE(controller->mFileLoaded);
    EXPECT_EQ(controller->cutter().mFileName, "tone");
    EXPECT_EQ(controller->cutter().mExtension, "flac");
}

// The refused files follow one another over the same loaded file, so a change made by any of them
// would show up in the checks of its own round.
TEST_F(MainWindowTest, ARefusedFileShowsOneAlertAndChangesNothing)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    // The end time is kept from before the refusals, since a refused file must not overwrite it
    // with a duration of its own.
    const QString end = widget<TimeField>("mTextEndPoint")->text();

    for (const char* refused : {"video.m4a", "random.mp3", "empty.mp3", "no-such-file.mp3"}) {
        SCOPED_TRACE(refused);
        // A new responder for each round starts its request list empty, so exactly one alert is
        // counted per refused file. It must exist before the open, which is what raises the alert.
        platform::AlertResponder alerts;
        openThroughPanel(media(refused));
        ASSERT_EQ(alerts.requests().size(), 1u);
        const platform::AlertRequest& alert = alerts.requests().front();
        EXPECT_TRUE(alert.title.isEmpty());
        // The four causes, from a video to a missing file, give the same message.
        EXPECT_EQ(alert.message, localized("wx"));
        EXPECT_EQ(alert.defaultButton, "OK");
        EXPECT_TRUE(alert.alternateButton.isEmpty());

        ASSERT_EQ(FileLists::cutArray().size(), 1u);
        EXPECT_EQ(cutterPath(), media("cbr.mp3"));
        EXPECT_EQ(wave()->url(), QUrl::fromLocalFile(media("cbr.mp3")));
        EXPECT_EQ(status(), STATUS_PLAYING);
        EXPECT_EQ(widget<TimeField>("mTextEndPoint")->text(), end);
        EXPECT_EQ(widget<QLineEdit>("mTextFileName")->text(), media("cbr.mp3"));
        EXPECT_EQ(c.cutter().mFileName, "cbr");
        EXPECT_EQ(c.cutter().mUrl, QUrl::fromLocalFile(media("cbr.mp3")));
    }
}

// An empty answer, two files at once and a cancel are all passed over in silence: no entry and no
// alert. The two files could each be opened alone, so it is their number that rules them out.
TEST_F(MainWindowTest, AnOpenPanelWithoutExactlyOneFileChangesNothing)
{
    platform::AlertResponder alerts;
    openThroughPanel(QStringList{});
    openThroughPanel(QStringList{media("cbr.mp3"), media("tone.flac")});
    {
        platform::OpenPanelResponder panel;
        panel.cancel();
        widget<QToolButton>("mButCutAdd")->click();
    }
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_FALSE(controller->mFileLoaded);
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(MainWindowTest, ADroppedFileIsAddedLikeAnOpenedOneOnceTheDropHasReturned)
{
    // The drop is played by posting the notification with the path as its object, so no real drag
    // is needed.
    auto drop = [](const QString& path) {
        platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("dropFileChange"), path);
    };
    drop(media("cbr.mp3"));
    // The handler may only queue the work: the list must still be empty when the post returns, and
    // the file appears once the event loop has run.
    EXPECT_TRUE(FileLists::cutArray().empty()) << "probed inside the drop";
    QCoreApplication::processEvents();
    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    EXPECT_EQ(status(), STATUS_PLAYING);
    EXPECT_TRUE(wave()->isVisible());
    EXPECT_EQ(widget<QLineEdit>("mTextFileName")->text(), media("cbr.mp3"));

    // The responder is set up before the drop, because the alert comes up later, inside
    // processEvents.
    platform::AlertResponder alerts;
    drop(media("random.mp3"));
    EXPECT_TRUE(alerts.requests().empty()) << "alert shown inside the drop";
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests().size(), 1u);
    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    EXPECT_EQ(cutterPath(), media("cbr.mp3"));

    // A refused drop must not block the next one: a good file still replaces the loaded one.
    drop(media("tone.m4a"));
    QCoreApplication::processEvents();
    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    EXPECT_EQ(cutterPath(), media("tone.m4a"));
}

// The status must stay at ready; a remove that went through the stop path regardless would leave
// it at stopped, as it does with a file loaded.
TEST_F(MainWindowTest, RemoveWithNothingLoadedDoesNothing)
{
    widget<QToolButton>("mButCutRemove")->click();
    EXPECT_FALSE(controller->mFileLoaded);
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_EQ(status(), STATUS_READY);
}

// Removal empties the list, stops the preview and disables the buttons, but the times and the
// strip stay on show. The background title is visible again along with them.
TEST_F(MainWindowTest, RemoveUnloadsTheFileButKeepsTheFieldsAndTheStrip)
{
    MainWindowController& c = *controller;
    openThroughPanel(media("cbr.mp3"));
    const QString end = widget<TimeField>("mTextEndPoint")->text();
    widget<QToolButton>("mButCutRemove")->click();

    EXPECT_EQ(status(), STATUS_STOPPED);
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_FALSE(c.mFileLoaded);
    EXPECT_FALSE(widget<QToolButton>("mButCutPlay")->isEnabled());
    EXPECT_FALSE(widget<QToolButton>("mButCutStop")->isEnabled());
    // The icon is the inactive play image, not the active one that a plain stop leaves while a
    // file is still loaded.
    EXPECT_TRUE(sameIcon(widget<QToolButton>("mButCutPlay")->icon(), c.cutter().playback().icons().playInactive));
    EXPECT_TRUE(widget<QLabel>("mImageViewBgTitle")->isVisible());
    EXPECT_EQ(widget<TimeField>("mTextStartPoint")->text(), "00:00:00.000");
    EXPECT_EQ(widget<TimeField>("mTextEndPoint")->text(), end);
    EXPECT_FALSE(widget<TimeField>("mTextStartPoint")->isReadOnly());
    EXPECT_TRUE(wave()->isVisible());
    // The URL still names the removed file, so it cannot tell whether something is loaded;
    // mFileLoaded and the list can.
    EXPECT_EQ(c.cutter().mUrl, QUrl::fromLocalFile(media("cbr.mp3")));
}

// Positions count from zero, so a, c and e at 0, 2 and 4 go, while b and d at 1 and 3 stay.
// Erasing at a rising index in a shrinking list gives the same result: a goes first, then c from b
// c d e, then e from b d e.
TEST_F(MainWindowTest, ListRemovalKeepsTheEntriesAtOddPositions)
{
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        auto node = std::make_unique<ListedFile>();
        node->setInputFile(name);
        // Entries go in through fileArray() and are read back through cutArray(), so the test
        // relies on both reaching the same entries.
        FileLists::fileArray().push_back(std::move(node));
    }
    controller->cutter().removeEveryOtherEntry();
    ASSERT_EQ(FileLists::cutArray().size(), 2u);
    EXPECT_EQ(FileLists::cutArray()[0]->inputFile(), "b");
    EXPECT_EQ(FileLists::cutArray()[1]->inputFile(), "d");
}
