// SPDX-License-Identifier: GPL-3.0-or-later
// The joiner view: adding through the panel and by drops, reordering, removing, converting,
// and files named on the command line.
#include "tests/ui/MainWindowFixture.h"

#include "tests/engine/EngineTestSupport.h"
#include "engine/loudness/LoudnessMeter.h"
#include "model/OutputSettings.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "platform/NotificationCenter.h"
#include "ui/ApplicationMain.h"
#include "ui/JoinerController.h"
#include "ui/JoinerSettingWindowController.h"
#include "ui/JoinerTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using platform::localized;

namespace {

// Drives the real main window with its second segment on show: clicks the joiner's buttons, sends
// keys and drops, then checks the shared join list, the table, the alerts and the files a join
// writes. Files come in through an answered open panel, or as bare records pushed into the list
// where a test only needs rows. The responders and session observers are locals that must exist
// before the click that brings up a panel, alert or modal window, since they answer while that
// click is still running. Tests that join go through one helper, which sets the folder, presses
// Start and returns the alerts.
class JoinerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base creates and shows the window, so it has to run first: the click looks the
        // switch up in that window.
        MainWindowTest::SetUp();
        clickSegment(1);
    }

    // The panel responder lives only for this call, so a test that inspects the panel's requests
    // makes its own. A caller that expects refused files sets up an AlertResponder beforehand.
    void addThroughPanel(const QStringList& paths)
    {
        platform::OpenPanelResponder panel;
        panel.choose(paths);
        widget<QToolButton>("mButJoinAdd")->click();
    }

    // Rows as records, without probing: for the list actions.
    void addRecords(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            // Only the path is set, so the names need not exist on disk.
            auto node = std::make_unique<ListedFile>();
            node->setInputFile(path);
            FileLists::joinArray().push_back(std::move(node));
        }
        // The rows went into the list behind the model's back, so it has to be told to read again,
        // and the loaded flag is set by hand because no add ran to set it. Both happen for an
        // empty `paths` too, as in the first refused join.
        controller->joiner().tableModel()->reload();
        controller->setFileLoaded(true);
    }

    // Reads the shared list, not the table, so an expected order is checked on the records
    // themselves.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> paths;
        for (const auto& node : FileLists::joinArray())
            paths.push_back(node->inputFile());
        return paths;
    }

    QTableView* table() const { return widget<QTableView>("mTableView"); }
    // Gives -1 both for no selection and for several rows, so an expected index also proves that
    // exactly one row is selected.
    int selectedRow() const
    {
        const QModelIndexList selected = table()->selectionModel()->selectedRows();
        return selected.size() == 1 ? selected.first().row() : -1;
    }
    void select(int row) { table()->selectRow(row); }
    bool hintShown() const { return widget<QLabel>("mImageViewBgTitleJoin")->isVisible(); }

    // Presses Start with the folder set; the alerts the run shows are answered with OK.
    std::vector<platform::AlertRequest> convert(const QString& folder)
    {
        widget<QLineEdit>("mTextOutput")->setText(folder);
        // Both have to be in place before the click, which returns only after the alerts are
        // answered and the run is over. The observer gets an empty callback because only its count
        // is wanted.
        platform::AlertResponder alerts;
        platform::ModalSessionObserver sessions({});
        widget<QPushButton>("mButJoinConvert")->click();
        progressWindowsShown = sessions.sessionsStarted();
        return alerts.requests();
    }
    // Written by convert(), whose observer is gone when it returns. 0 after a convert means that
    // Start was refused before a progress window came up.
    int progressWindowsShown = 0;

    static double decodedSeconds(const QString& path) { return decodeAudio(path.toStdString()).seconds(); }
    static std::string streams(const QString& path)
    {
        // The fields come as codec, rate, channels and bit rate with a line end after them, for
        // example "mp3,22050,1,128000\n", so a full comparison has to include that line end.
        return probeText("-show_entries stream=codec_name,sample_rate,channels,bit_rate -of csv=p=0",
                         path.toStdString());
    }
};

TEST_F(JoinerTest, PanelAddsSeveralFilesInOrderAndReportsTheRefusedOne)
{
    MainWindowController& c = *controller;
    platform::AlertResponder alerts;
    platform::OpenPanelResponder panel;
    // The refused file, random.mp3, stands between two good ones, so the rows also show that a
    // refusal does not stop the files after it.
    panel.choose({media("cbr.mp3"), media("random.mp3"), media("mono22.wav")});
    widget<QToolButton>("mButJoinAdd")->click();

    ASSERT_EQ(panel.requests().size(), 1u);
    EXPECT_TRUE(panel.requests().front().allowsMultipleSelection);
    EXPECT_EQ(panel.requests().front().allowedFileTypes.size(), 80);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests().front().message, localized("wx"));
    EXPECT_EQ(rows(), (std::vector<std::string>{media("cbr.mp3").toStdString(), media("mono22.wav").toStdString()}));
    EXPECT_EQ(table()->model()->rowCount(), 2);
    EXPECT_TRUE(c.mFileLoaded);
    EXPECT_FALSE(hintShown());
    const ListedFile& last = *FileLists::joinArray().back();
    EXPECT_EQ(last.isSelected(), 1);
    // A new row covers its whole file: it starts at 0 and ends at the file's duration.
    EXPECT_EQ(last.startTime(), 0.f);
    EXPECT_EQ(last.endTime(), last.duration());
    // The rate and channel count are those of the last accepted file, mono22.wav, which is why the
    // order of adding matters for the output.
    EXPECT_EQ(currentSetting().aBitrate(), "128");
    EXPECT_EQ(currentSetting().aSamplerate(), "22050");
    EXPECT_EQ(currentSetting().aChannels(), "1");
    // The cutter's file is not touched.
    EXPECT_TRUE(FileLists::cutArray().empty());
    EXPECT_TRUE(c.cutter().mUrl.isEmpty());
}

// With nothing accepted the view is not loaded: the empty table keeps its hint picture.
TEST_F(JoinerTest, OnlyRefusedFilesOrACancelledPanelLeaveTheHint)
{
    // Lives through both halves of the test: the count is 2 after the two refused files and must
    // still be 2 after the cancelled panel.
    platform::AlertResponder alerts;
    addThroughPanel({media("random.mp3"), media("video.m4a")});
    EXPECT_EQ(alerts.requests().size(), 2u);
    EXPECT_TRUE(FileLists::joinArray().empty());
    EXPECT_FALSE(controller->mFileLoaded);
    EXPECT_TRUE(hintShown());

    platform::OpenPanelResponder panel;
    panel.cancel();
    widget<QToolButton>("mButJoinAdd")->click();
    EXPECT_TRUE(FileLists::joinArray().empty());
    EXPECT_EQ(alerts.requests().size(), 2u);
}

// Paths with spaces and non-ASCII letters arrive unchanged; the probing and its alert wait
// until the drop has returned.
TEST_F(JoinerTest, DroppedFilesAreAddedInOrderAfterTheDrop)
{
    // A row that is already there shows that dropped files go to the end of the list.
    addRecords({"/already/there.mp3"});
    QTemporaryDir dir;
    // Spaces, '#' and the non-ASCII letters are escaped in a URL, so the path has to survive the
    // way into the URL and back.
    const QString odd = dir.filePath(QString::fromUtf8("a b/é ü 日本 #1.mp3"));
    // QFile::copy creates no folders, so "a b" has to be made first.
    QDir().mkpath(QFileInfo(odd).path());
    ASSERT_TRUE(QFile::copy(media("cbr.mp3"), odd));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(odd), QUrl::fromLocalFile(media("random.mp3")),
                  QUrl::fromLocalFile(media("tone.flac"))});

    platform::AlertResponder alerts;
    // An item view takes its drag and drop events on the viewport, not on the table widget itself.
    QWidget* target = table()->viewport();
    const QPoint at = target->rect().center();
    // In a real drag a drop follows only where the enter was accepted, so both events are sent and
    // checked.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_EQ(rows().size(), 1u);

    // Runs the adds that were put off: random.mp3 brings the one alert, and the other two files
    // follow the old row, which makes 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"/already/there.mp3", odd.toStdString(),
                                                media("tone.flac").toStdString()}));
}

// A file dropped for the cutter while the joiner is shown joins the list; it never runs the
// cutter's replace step, which would drop every other joiner row.
TEST_F(JoinerTest, ACutterDropInTheJoinerViewRemovesNoRow)
{
    addRecords({"/a.mp3", "/b.mp3", "/c.mp3"});
    // Posting the notification by hand takes the place of the drop on the cutter. The rows are
    // compared after the event loop has run, so that work put off by an observer is included.
    platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("dropFileChange"),
                                                                   media("cbr.mp3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), (std::vector<std::string>{"/a.mp3", "/b.mp3", "/c.mp3", media("cbr.mp3").toStdString()}));
    EXPECT_TRUE(FileLists::cutArray().empty());
}

TEST_F(JoinerTest, MovesKeepTheMovedRowSelectedAndStopAtTheEnds)
{
    addRecords({"a", "b", "c", "d", "e"});
    // Two presses that must change nothing, one with no row selected and one with the first row
    // selected; the order is checked once for both.
    widget<QToolButton>("mButJoinMoveup")->click(); // nothing selected
    select(0);
    widget<QToolButton>("mButJoinMoveup")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    select(2);
    widget<QToolButton>("mButJoinMoveup")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c", "b", "d", "e"}));
    EXPECT_EQ(selectedRow(), 1);
    // No row is selected again between these presses, so they work only if the selection follows
    // the moved row: "c" goes from 1 to 2 past "b", then to 3 past "d".
    widget<QToolButton>("mButJoinMovedown")->click();
    widget<QToolButton>("mButJoinMovedown")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "d", "c", "e"}));
    EXPECT_EQ(selectedRow(), 3);

    // The last row cannot go further down: the order stays, and so does the selection at 4.
    select(4);
    widget<QToolButton>("mButJoinMovedown")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "d", "c", "e"}));
    EXPECT_EQ(selectedRow(), 4);
}

TEST_F(JoinerTest, RemoveTakesTheSelectedRowDeleteToo)
{
    MainWindowController& c = *controller;
    addRecords({"a", "b", "c"});
    // With nothing selected, Remove must leave all three rows alone.
    table()->clearSelection();
    widget<QToolButton>("mButJoinRemove")->click();
    EXPECT_EQ(rows().size(), 3u);

    select(1);
    widget<QToolButton>("mButJoinRemove")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c"}));

    // Where a key press lands depends on the active window and the focus. Activation comes through
    // the event loop, hence the wait before the table gets the focus.
    c.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.window()));
    table()->setFocus();
    select(0);
    QTest::keyClick(table(), Qt::Key_Delete);
    EXPECT_EQ(rows(), (std::vector<std::string>{"c"}));
    // One row is left, so the hint stays hidden; taking the last row below brings it back and
    // clears the loaded flag.
    EXPECT_FALSE(hintShown());

    select(0);
    widget<QToolButton>("mButJoinRemove")->click();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(hintShown());
    EXPECT_FALSE(c.mFileLoaded);
}

TEST_F(JoinerTest, RemoveAllEmptiesTheListAndShowsTheHint)
{
    addRecords({"a", "b"});
    widget<QToolButton>("mButJoinRemoveAll")->click();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(table()->model()->rowCount(), 0);
    EXPECT_TRUE(hintShown());
    // Pressed again on a list that is already empty, the button must leave the hint up.
    widget<QToolButton>("mButJoinRemoveAll")->click();
    EXPECT_TRUE(hintShown());
}

TEST_F(JoinerTest, CtrlOAddsInTheJoiner)
{
    QMainWindow* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    platform::OpenPanelResponder panel;
    panel.choose({media("cbr.mp3"), media("tone.flac")});
    // The key goes to the window and not to a button, so the view on show decides who adds. The
    // empty cutter list proves that the file was not opened there.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(panel.requests().size(), 1u);
    EXPECT_TRUE(panel.requests().front().allowsMultipleSelection);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(FileLists::cutArray().empty());
}

TEST_F(JoinerTest, ConvertRefusesTooFewFilesAndAMissingFolder)
{
    QTemporaryDir dir;
    // `key` names the message that the single alert has to begin with; whatever text follows it is
    // left open.
    struct Case {
        std::vector<std::string> files;
        QString folder;
        const char* key;
    };
    // The first two have too few files, none and one, with a good folder. The last two have enough
    // files, with an empty folder name and with a folder that does not exist.
    const Case cases[] = {
        {{}, dir.path(), "zslgwj"},
        {{"/a.mp3"}, dir.path(), "zslgwj"},
        {{"/a.mp3", "/b.mp3"}, "", "mlbcz"},
        {{"/a.mp3", "/b.mp3"}, dir.filePath("nowhere"), "scmlbcz"},
    };
    for (const Case& c : cases) {
        // addRecords appends, so without this the third case would run with three rows instead of
        // its two.
        FileLists::joinArray().clear();
        addRecords(c.files);
        const auto alerts = convert(c.folder);
        ASSERT_EQ(alerts.size(), 1u) << c.key;
        EXPECT_TRUE(alerts.front().message.startsWith(localized(c.key))) << alerts.front().message.toStdString();
    }
    // A refused join must not leave a file behind, not even a partial one.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Files named on the command line: one opens in the cutter, several in the joiner in order.
TEST_F(JoinerTest, CommandLineOpensSeveralFilesInTheJoiner)
{
    // Starts from the cutter, so that the switch to the joiner is the doing of
    // openFromCommandLine.
    clickSegment(0);
    const QStringList files = {media("cbr.mp3"), media("tone.flac"), media("mono22.wav")};
    openFromCommandLine(*controller, files);
    EXPECT_TRUE(widget<QWidget>("JoinerView")->isVisible());
    std::vector<std::string> expected;
    for (const QString& f : files)
        expected.push_back(f.toStdString());
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(controller->mFileLoaded);

    // Back to the cutter for the single file. The three joiner rows of the first call have to
    // outlast it.
    clickSegment(0);
    openFromCommandLine(*controller, {media("tone.m4a")});
    ASSERT_EQ(FileLists::cutArray().size(), 1u);
    EXPECT_EQ(cutterPath(), media("tone.m4a"));
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(JoinerTest, JoinIsAsLongAsItsInputsAndTheNextOneIsNumbered)
{
    QTemporaryDir dir;
    const QStringList files = {media("cbr.mp3"), media("tone.flac"), media("mono22.wav")};
    addThroughPanel(files);
    auto alerts = convert(dir.path());
    // Guards alerts.back(), which must not be called on an empty vector.
    ASSERT_FALSE(alerts.empty());
    const QString join = dir.filePath("join.mp3");
    EXPECT_EQ(alerts.back().message, localized("jqcg") + "\n\n" + join);
    EXPECT_EQ(progressWindowsShown, 1);
    ASSERT_TRUE(QFile::exists(join));
    EXPECT_EQ(streams(join), "mp3,22050,1,128000\n");
    double sum = 0;
    for (const QString& f : files)
        sum += decodedSeconds(f);
    // MP3 is made of whole frames, at 22050 Hz 576 samples or about 0.026 s each, so the lengths
    // are compared with a little more than one frame of tolerance.
    EXPECT_NEAR(decodedSeconds(join), sum, 0.03);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table()->model()->index(row, JoinerTableModel::Status).data().toString(), localized("wc"));

    // The rows stay listed after a run, so Start works again at once. join.mp3 exists by now and
    // must not be overwritten, so the second join becomes join_0.mp3.
    convert(dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath("join_0.mp3")));
    EXPECT_EQ(rows().size(), 3u);
}

// What OK chose holds over the settings a later add writes.
TEST_F(JoinerTest, SettingsChosenWithOkHoldAfterAnotherAdd)
{
    addThroughPanel({media("cbr.mp3"), media("tone.flac")});
    {
        // Runs while the dialog's modal session is open. The click on the settings button below
        // returns only after OK has closed the dialog, so the choices have to be made in here.
        platform::ModalSessionObserver observer([this](QWidget*) {
            widget<QComboBox>("mComboSample")->setCurrentText("48000 Hz");
            widget<QComboBox>("mComboChannel")->setCurrentText("1 (mono)");
            widget<QComboBox>("mComboBitrate")->setCurrentText("192 kbit/s");
            widget<QPushButton>("mButOK")->click();
        });
        widget<QToolButton>("mButJoinSetting")->click();
        EXPECT_EQ(observer.sessionsStarted(), 1);
    }
    EXPECT_EQ(widget<QDialog>("mWindow")->windowTitle(), localized("cssz"));
    addThroughPanel({media("mono22.wav")});
    clickSegment(0);
    openThroughPanel(media("stereo44.wav")); // the cutter rewrites the shared profile
    clickSegment(1);

    QTemporaryDir dir;
    convert(dir.path());
    // These are the three values picked in the dialog. Without them the join would take its rate
    // from the last file added, which is 22050 Hz.
    EXPECT_EQ(streams(dir.filePath("join.mp3")), "mp3,48000,1,192000\n");
}

// The dialog's ID3v2 choice reaches the joined file's tag, which carries the first file's title.
TEST_F(JoinerTest, Id3v2VersionChosenInTheSettingsTagsTheJoin)
{
    addThroughPanel({media("tagged-v24.mp3"), media("cbr.mp3")});
    {
        platform::ModalSessionObserver observer([this](QWidget*) {
            widget<QComboBox>("mComboId3v2")->setCurrentText("ID3v2.3");
            widget<QPushButton>("mButOK")->click();
        });
        widget<QToolButton>("mButJoinSetting")->click();
    }
    QTemporaryDir dir;
    convert(dir.path());
    QFile joined(dir.filePath("join.mp3"));
    ASSERT_TRUE(joined.open(QIODevice::ReadOnly));
    // An ID3v2 tag opens with "ID3" and a byte for its version, 3 for ID3v2.3, so four bytes are
    // enough to tell which version was written.
    EXPECT_EQ(joined.read(4), QByteArray("ID3\x03", 4));
    EXPECT_EQ(probeText("-show_entries format_tags=title -of csv=p=0", joined.fileName().toStdString()),
              "夜の歌 Ночь\n");
}

// The loudness chosen in the settings reaches the run: the joined file comes out at the number.
TEST_F(JoinerTest, LoudnessChosenInTheSettingsEvensTheJoin)
{
    addThroughPanel({media("cbr.mp3"), media("tone.flac")});
    {
        platform::ModalSessionObserver observer([this](QWidget*) {
            widget<QComboBox>("mComboLoudness")->setCurrentIndex(3);
            widget<QDoubleSpinBox>("mSpinLoudness")->setValue(-24);
            widget<QPushButton>("mButOK")->click();
        });
        widget<QToolButton>("mButJoinSetting")->click();
    }
    QTemporaryDir dir;
    convert(dir.path());
    LoudnessMeter meter(dir.filePath("join.mp3").toStdString());
    // The figures are read only after measure() has come back false, which the test takes for a
    // measure that worked.
    ASSERT_FALSE(meter.measure());
    // Encoding moves the loudness a little, so anything from -25 to -23 passes.
    EXPECT_NEAR(meter.figures().integratedLufs, -24, 1);
}

// Each file's integrated loudness fills in as the background measure has it, as the meter
// reads it; a row removed while its file is measured leaves the others to fill in.
TEST_F(JoinerTest, LoudnessColumnFillsInFromTheBackground)
{
    addThroughPanel({media("cbr.mp3"), media("mono22.wav"), media("tone.flac")});
    select(1);
    widget<QToolButton>("mButJoinRemove")->click(); // most likely still queued or being measured
    // Asks the model afresh at each call, so the wait below sees a value when it arrives. An empty
    // text means that the row has no measure yet.
    auto column = [this](int row) {
        return table()->model()->index(row, JoinerTableModel::Loudness).data().toString();
    };
    // After the removal, rows 0 and 1 are cbr.mp3 and tone.flac. The wait runs the event loop,
    // without which the worker's reports could not reach the table.
    ASSERT_TRUE(waitUntil([&] { return !column(0).isEmpty() && !column(1).isEmpty(); }));
    for (int row : {0, 1}) {
        // Measures the file again as the reference. The column has one decimal, so a reading of
        // -23.04 would show as "-23.0 LUFS".
        LoudnessMeter meter(rows()[size_t(row)]);
        ASSERT_FALSE(meter.measure());
        EXPECT_EQ(column(row), QStringLiteral("%1 LUFS").arg(meter.figures().integratedLufs, 0, 'f', 1)) << row;
    }
    EXPECT_EQ(table()->model()->headerData(JoinerTableModel::Loudness, Qt::Horizontal).toString(), "Loudness");
}

// The window closes while files are still being measured: the worker is stopped and nothing it
// had under way reaches the gone table.
TEST_F(JoinerTest, ClosingWhileTheColumnIsMeasuredIsSafe)
{
    addThroughPanel({media("stereo44.wav"), media("tone.flac"), media("cbr.mp3")});
    // Destroys the window straight after the add. The event loop then delivers what is still
    // queued, so a late report to the gone table would show up here as a crash; getting through is
    // the whole check. The reset in TearDown finds an empty pointer and does nothing.
    controller.reset();
    QCoreApplication::processEvents();
}

TEST_F(JoinerTest, ALast96kHzSurroundFileJoinsAs48kHzStereo)
{
    QTemporaryDir dir;
    addThroughPanel({media("mono22.wav"), media("hi96-51.wav")});
    const auto alerts = convert(dir.path());
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().message, localized("jqcg") + "\n\n" + dir.filePath("join.mp3"));
    // The last file sets the output, but MP3 goes no higher than 48000 Hz and two channels, so its
    // 96 kHz surround sound is brought down to that.
    EXPECT_EQ(streams(dir.filePath("join.mp3")), "mp3,48000,2,128000\n");
}

// Without re-encoding: offered for FLACs of one kind, greying what it leaves out, and the join
// holds their samples; a file of another rate stops it, at Start and in the dialog, by name.
TEST_F(JoinerTest, FilesOfOneKindJoinWithoutReEncodingAndAFileThatDiffersIsNamed)
{
    const QStringList files = {media("gap.flac"), media("long60s.flac")};
    addThroughPanel(files);
    // An entry is true where the box is greyed, in the order bit rate, sample rate, loudness.
    auto greyed = [this] {
        std::vector<bool> enabled;
        for (const char* box : {"mComboBitrate", "mComboSample", "mComboLoudness"})
            enabled.push_back(!widget<QComboBox>(box)->isEnabled());
        return enabled;
    };
    {
        platform::ModalSessionObserver observer([&](QWidget*) {
            auto* copy = widget<QCheckBox>("mCheckCopy");
            EXPECT_TRUE(copy->isEnabled());
            EXPECT_FALSE(widget<QLabel>("mCopyStopper")->isVisible());
            EXPECT_EQ(greyed(), (std::vector<bool>{false, false, false}));
            // The tick acts at once inside the open dialog: the three boxes go from enabled to
            // greyed before OK is pressed.
            copy->setChecked(true);
            EXPECT_EQ(greyed(), (std::vector<bool>{true, true, true}));
            widget<QPushButton>("mButOK")->click();
        });
        widget<QToolButton>("mButJoinSetting")->click();
    }
    QTemporaryDir dir;
    const auto alerts = convert(dir.path());
    // Without re-encoding the join keeps the format of its inputs, so the name ends in .flac and
    // not .mp3.
    const QString join = dir.filePath("join.flac");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().message, localized("jqcg") + "\n\n" + join);
    // All samples of gap.flac followed by all of long60s.flac, channels interleaved: the join may
    // neither add, drop nor change one at the seam.
    std::vector<float> expected;
    for (const QString& file : files) {
        const InterleavedAudio audio = decodeAllChannels(file.toStdString());
        expected.insert(expected.end(), audio.samples.begin(), audio.samples.end());
    }
    const InterleavedAudio joined = decodeAllChannels(join.toStdString());
    // Compares just the first 11 characters, codec and rate; channels and bit rate are left open.
    EXPECT_EQ(streams(join).substr(0, 11), "flac,44100,");
    ASSERT_EQ(joined.samples.size(), expected.size());
    EXPECT_TRUE(joined.samples == expected) << "a sample differs from the inputs'";

    // The third file is at 48000 Hz against 44100 Hz for the other two, so the list is no longer
    // of one kind.
    addThroughPanel({media("tone.flac")});
    const QString stopper = media("tone.flac") + ": 48000 Hz, the others 44100 Hz";
    const auto refused = convert(dir.path());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].message, localized("hbbnfz") + "\n\n" + stopper);
    // The refusal comes before a progress window is shown, and the folder still holds nothing but
    // the first join.
    EXPECT_EQ(progressWindowsShown, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"join.flac"});
    {
        platform::ModalSessionObserver observer([&](QWidget*) {
            auto* copy = widget<QCheckBox>("mCheckCopy");
            EXPECT_FALSE(copy->isEnabled());
            // OK had stored the choice to copy, yet the box comes up unticked and disabled, and
            // the re-encoding boxes are open again.
            EXPECT_FALSE(copy->isChecked());
            EXPECT_EQ(widget<QLabel>("mCopyStopper")->text(), stopper);
            EXPECT_EQ(greyed(), (std::vector<bool>{false, false, false}));
            widget<QPushButton>("mButCancel")->click();
        });
        widget<QToolButton>("mButJoinSetting")->click();
    }
    // Cancel does not bring back the choice OK made earlier: with the differing file in the list
    // it reads false.
    EXPECT_FALSE(controller->joiner().settingController()->copy());
}

} // namespace
