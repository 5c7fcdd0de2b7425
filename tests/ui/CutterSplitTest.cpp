// SPDX-License-Identifier: GPL-3.0-or-later
// Split points through the real window: placed at the pauses, shown on the strip and in the
// list, removed and brought back by undo, dragged on a zoomed strip, and written as parts;
// the key M and the refusals of the ways of placing points.
#include "tests/ui/MainWindowFixture.h"

#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "platform/SavePanel.h"
#include "player/PreviewPlayer.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/model/SplitPoints.h"
#include "ui/CutterSplits.h"
#include "ui/PauseSearchRun.h"
#include "ui/SplitPartsModel.h"
#include "ui/SplitPointsDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using platform::localized;

namespace {

// Drives the cutter's split points through the real window and checks that one plan shows alike in
// the editor's points, the marks on the strip, the rows of the list and the files written. A test
// opens an audio file before it places points through the dialog of the ways, a key or the editor
// itself, and reads the plan again after an edit. Edits land on the editor's undo stack, whose
// count tells one edit from several. Alerts, file panels and modal runs meet responder objects,
// which have to exist before the click that needs them.
class CutterSplitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Shortcuts and QApplication::focusWidget() work only in the active window, so the keys
        // that press() sends depend on this. A failed assertion here keeps the test body from
        // running.
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    }

    void TearDown() override
    {
        // The finder is set on the class, not on an object, so it would outlive the test. The one
        // in the cancelled search returns only once it is cancelled; left in place, it would hold
        // up a later pause search.
        PauseSearchRun::setFinder(nullptr);
        MainWindowTest::TearDown();
    }

    SplitEditor& editor() { return controller->cutter().splits().editor(); }
    const SplitPlan& plan() { return editor().plan(); }
    // Returns a fresh vector, so a copy kept by a test stays as it was while later edits change
    // the plan.
    std::vector<int64_t> points() { return shownPoints(plan()); }
    QTableView* list() { return widget<QTableView>("mSplitList"); }

    // Opens the dialog of the ways from the menu on that way.
    SplitPointsDialog* openWays(SplitRequest::Way way)
    {
        // The dialog is looked up by name as soon as trigger() returns, so the action has to leave
        // it open without blocking.
        widget<QAction>("actionSplitWays")->trigger();
        auto* dialog = widget<SplitPointsDialog>("SplitPointsDialog");
        // The index is the enum's value: the box has to list the ways in the order of
        // SplitRequest::Way.
        widgetOf<QComboBox>(dialog, "mSplitWay")->setCurrentIndex(int(way));
        return dialog;
    }

    static void pressOk(SplitPointsDialog* dialog)
    {
        widgetOf<QDialogButtonBox>(dialog, "mSplitButtons")->button(QDialogButtonBox::Ok)->click();
        // Delivers what the click left in the event queue before the caller looks at the points or
        // the alerts.
        QCoreApplication::processEvents();
    }

    // Opens the dialog of the ways from the menu, lets `fill` choose, and presses OK.
    void placePoints(SplitRequest::Way way, const std::function<void(SplitPointsDialog*)>& fill = {})
    {
        SplitPointsDialog* dialog = openWays(way);
        if (fill)
            fill(dialog);
        // For pauses the points are not there yet on return, because the search goes on in a
        // worker; the caller has to wait for them. The other ways have placed or refused their
        // points by now.
        pressOk(dialog);
    }

    // Sends the key to the widget with the focus, as a keyboard would, and to the window itself
    // when nothing has it. A test that cares who gets the key sets the focus first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
        QTest::keyClick(target, key, modifiers);
    }

    // gtest builds a new fixture for each test, so the folder starts empty, and it is deleted
    // along with the fixture.
    QTemporaryDir out;
};

long sampleOf(long ms, int rate) { return std::lround(double(ms) * rate / 1000); }

} // namespace

TEST_F(CutterSplitTest, PausesBecomePointsThatCanBeRemovedUndoneAndWrittenAsParts)
{
    openThroughPanel(media("split-tones.mp3"));
    widget<QToolButton>("mButCutStop")->click();
    placePoints(SplitRequest::Way::Pauses);
    ASSERT_TRUE(waitUntil([&] { return editor().hasPoints(); })) << "the search never ended";
    ASSERT_EQ(points().size(), 3u);
    // The expected middles of the three pauses in milliseconds; a point may lie up to 10 ms to
    // either side.
    const int32_t middles[] = {6500, 13500, 20500};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(points()[i], middles[i], 10) << i;
    EXPECT_EQ(wave()->splitMarks().points, plan().points());
    // Rows are parts, not points: three points cut the file into four.
    EXPECT_EQ(list()->model()->rowCount(), 4);
    EXPECT_TRUE(list()->isVisible());
    const std::vector<int64_t> found = points();

    // The third part selected, Delete joins it to the second; Ctrl+Z brings the point back.
    list()->selectRow(2);
    // Part 2 begins at point 1, so joining it to the part before it takes out found[1] and leaves
    // the first and last points.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(points(), (std::vector<int64_t>{found[0], found[2]}));
    EXPECT_EQ(wave()->splitMarks().points.size(), 2u);
    EXPECT_EQ(list()->model()->rowCount(), 3);
    // The list had the selection and the key press; the focus moves to the strip so that press()
    // sends Ctrl+Z there and undo is shown to work from it.
    QApplication::setActiveWindow(controller->window());
    wave()->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(points(), found);
    EXPECT_EQ(list()->model()->rowCount(), 4);

    widget<QLineEdit>("mTextOutput")->setText(out.path());
    platform::AlertResponder alerts;
    platform::ModalSessionObserver progress({});
    // The folder is read as soon as click() returns, so the whole run has to finish inside the
    // click. Both responders are already in place for it.
    widget<QPushButton>("mButCutConvert")->click();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 4) << written.join(", ").toStdString();
    // Counted by decoding the source, since a length in milliseconds cannot give the exact number
    // of samples.
    const long total = long(decodeAllChannels(media("split-tones.mp3").toStdString()).frames());
    for (int i = 0; i < 4; ++i) {
        // File names begin alike and go on with the part's start time, so sorting by name gives
        // time order and written[i] belongs to part i.
        const SplitPart part = plan().part(i);
        const QString name = QStringLiteral("split-tones(%1-%2).mp3")
                                 .arg(QString::fromStdString(msToTimeCode(part.startMs)),
                                      QString::fromStdString(msToTimeCode(part.endMs)));
        ASSERT_EQ(written[i], name);
        const InterleavedAudio audio = decodeAllChannels(out.filePath(name).toStdString());
        // The last part runs to the last sample, whatever the length shown.
        const long end = part.end.isEnd() ? total : sampleOf(part.endMs, 44100);
        // The length is the difference of two rounded positions, not a rounded duration.
        // Neighbours then share the same border sample, and the parts add up to the whole file
        // without a gap or an overlap.
        EXPECT_EQ(long(audio.frames()), end - sampleOf(part.startMs, 44100)) << name.toStdString();
    }
}

TEST_F(CutterSplitTest, MAddsAPointAtThePlayheadAndADragOnAZoomedStripMovesOnlyThatPoint)
{
    openThroughPanel(media("long60s.flac"));
    widget<QToolButton>("mButCutStop")->click();
    wave()->setFocus();
    for (int second : {10, 30, 50}) {
        // The player seeks in nanoseconds while points are in milliseconds: 10 s is 10000000000
        // here and 10000 in the plan. The widening to qint64 comes before the product, which would
        // overflow an int from 3 s on.
        wave()->player()->seekToTime(qint64(second) * 1000000000);
        press(Qt::Key_M);
    }
    ASSERT_EQ(points(), (std::vector<int64_t>{10000, 30000, 50000}));

    // Zoomed to about 28-32 s, the middle point is dragged by 50 px; its neighbours stay.
    wave()->zoomAround(wave()->xOfMs(30000), 8);
    // Position and scale are read after the zoom, which changes both; values from before it would
    // miss the point.
    const double x = wave()->xOfMs(30000);
    const double msPerPixel = wave()->viewRange().secondsPerPixel() * 1000;
    const int y = wave()->waveArea().center().y();
    // The mouse works in whole pixels, so the press may be up to half a pixel off the point's true
    // place.
    QTest::mousePress(wave(), Qt::LeftButton, {}, QPoint(int(std::round(x)), y));
    QTest::mouseMove(wave(), QPoint(int(std::round(x)) + 50, y));
    QTest::mouseRelease(wave(), Qt::LeftButton, {}, QPoint(int(std::round(x)) + 50, y));
    ASSERT_EQ(points().size(), 3u);
    EXPECT_EQ(points()[0], 10000);
    // The tolerance is one pixel's worth of time for rounding the mouse position, plus 1 ms for
    // rounding the point itself.
    EXPECT_NEAR(points()[1], 30000 + 50 * msPerPixel, msPerPixel + 1);
    EXPECT_EQ(points()[2], 50000);
    // A single undo takes back the whole drag and restores exactly 30000, not some place along the
    // way.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(points()[1], 30000);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Redo brings back the dragged place. Its exact value depends on the strip's width, so only
    // the difference from 30000 is checked.
    EXPECT_NE(points()[1], 30000);
    // A click on a point selects it (and its part in the list) without seeking; Delete removes it.
    const double playhead = wave()->player()->currentTime();
    // The position is computed anew because the redo has moved the point.
    QTest::mouseClick(wave(), Qt::LeftButton, {}, QPoint(int(std::round(wave()->xOfMs(points()[1]))), y));
    EXPECT_EQ(wave()->splitMarks().selected, 1);
    // Point 1 is where part 2 begins, hence row 2. With nothing selected, value(0) gives an
    // invalid index whose row is -1, so the check fails instead of reading past the end.
    EXPECT_EQ(list()->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(wave()->player()->currentTime(), playhead);
    QTest::keyClick(wave(), Qt::Key_Delete);
    EXPECT_EQ(points(), (std::vector<int64_t>{10000, 50000}));

    // Another file starts with no points and nothing to undo.
    openThroughPanel(media("cbr.mp3"));
    EXPECT_FALSE(editor().hasPoints());
    // Were the old file's edits still on the stack, an undo would put its points into this file.
    EXPECT_EQ(editor().undoStack()->count(), 0);
    EXPECT_TRUE(wave()->splitMarks().points.empty());
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(CutterSplitTest, WaysThatCannotPlacePointsAreRefusedWithAnAlertAndChangeNothing)
{
    openThroughPanel(media("long60s.flac"));
    // 60 s in 4 parts gives a point every 15 s. These three points are what each refusal below has
    // to leave untouched.
    placePoints(SplitRequest::Way::Parts, [](SplitPointsDialog* d) { widgetOf<QSpinBox>(d, "mSplitCount")->setValue(4); });
    ASSERT_EQ(points(), (std::vector<int64_t>{15000, 30000, 45000}));
    // Each row names the field to fill, the text typed and the key of the alert's opening words.
    // In order: times running backwards, a time past the end of the 60 s file, no time at all, a
    // step as long as the file and so without a point inside it, a step far too short, a sheet
    // that does not exist, and a sheet for other audio.
    const struct {
        SplitRequest::Way way;
        const char* field;
        const char* text;
        const char* key;
    } refusals[] = {
        {SplitRequest::Way::At, "mSplitAt", "00:00:20.000, 00:00:10.000", "fgsx"},
        {SplitRequest::Way::At, "mSplitAt", "00:00:20.000, 00:02:00.000", "fgdyj"},
        {SplitRequest::Way::At, "mSplitAt", "soon", "fgdyj"},
        {SplitRequest::Way::Every, "mSplitEvery", "00:01:00.000", "fgjg"},
        {SplitRequest::Way::Every, "mSplitEvery", "00:00:00.001", "fgtdfs"}, // 60000 parts, none built
        {SplitRequest::Way::Cue, "mCueFile", "/nonexistent/sheet.cue", "cuedq"},
        {SplitRequest::Way::Cue, "mCueFile", "other.cue", "cueqt"},
    };
    QFile other(out.filePath("other.cue"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The second track starts at 00:10:00, which in a cue sheet is minutes, seconds and frames, so
    // 10 s. That lies well inside the open file, which leaves the foreign FILE name as the ground
    // for refusal.
    other.write("FILE \"another.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
    // Closing flushes the text to disk before the dialog reads the sheet.
    other.close();
    for (const auto& refusal : refusals) {
        // A new responder for each row starts with no requests, so the count of one below belongs
        // to this refusal alone.
        platform::AlertResponder alerts;
        // A bare sheet name is looked for in the temporary folder; a path that starts with a slash
        // is used as it stands.
        const QString text = refusal.way == SplitRequest::Way::Cue && refusal.text[0] != '/' ? out.filePath(refusal.text)
                                                                                          : QString(refusal.text);
        placePoints(refusal.way, [&](SplitPointsDialog* d) { widgetOf<QLineEdit>(d, refusal.field)->setText(text); });
        ASSERT_EQ(alerts.requests().size(), 1u) << refusal.text;
        // Only the beginning is compared, which leaves room for details after the localised text.
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(localized(refusal.key))) << refusal.text;
        EXPECT_EQ(points(), (std::vector<int64_t>{15000, 30000, 45000})) << refusal.text;
    }
    // Start refuses before any run: a part shorter than an MP3 frame (1152 samples, 27 ms), or
    // every part unticked.
    openThroughPanel(media("cbr.mp3"));
    widget<QLineEdit>("mTextOutput")->setText(out.path());
    platform::AlertResponder alerts;
    platform::ModalSessionObserver progress({});
    ASSERT_TRUE(editor().addPoint(MarkTime::fromMs(5000)));
    // The part between the two points is 20 ms long, too short for one frame.
    ASSERT_TRUE(editor().addPoint(MarkTime::fromMs(5020)));
    widget<QPushButton>("mButCutConvert")->click();
    // Takes back the point at 5020 and leaves two parts of usable length, so the next refusal can
    // only come from the ticks.
    editor().undoStack()->undo();
    for (int part = 0; part < 2; ++part) // unticked in the list
        list()->model()->setData(list()->model()->index(part, SplitPartsModel::Number), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(plan().tickedCount(), 0);
    widget<QPushButton>("mButCutConvert")->click();
    // One responder collects both refusals in the order of the clicks: first the short part, then
    // nothing ticked.
    ASSERT_EQ(alerts.requests().size(), 2u);
    EXPECT_TRUE(alerts.requests()[0].message.startsWith(localized("fgdd")));
    EXPECT_EQ(alerts.requests()[1].message, localized("fgwx"));
    EXPECT_EQ(progress.sessionsStarted(), 0);
    EXPECT_TRUE(QDir(out.path()).entryList({"*.mp3"}, QDir::Files).isEmpty());
}

TEST_F(CutterSplitTest, PointsAndTitlesSavedAsACueSheetComeBackFromIt)
{
    openThroughPanel(media("long60s.flac"));
    placePoints(SplitRequest::Way::At, [](SplitPointsDialog* d) {
        // The uneven spaces around the times and the comma are part of the test: the field has to
        // accept them.
        widgetOf<QLineEdit>(d, "mSplitAt")->setText(" 00:00:12.500 ,00:00:40.000");
    });
    ASSERT_EQ(points(), (std::vector<int64_t>{12500, 40000}));
    // Titles are typed into the list; each is an edit of its own.
    QAbstractItemModel* parts = list()->model();
    ASSERT_TRUE(parts->setData(parts->index(0, SplitPartsModel::Title), QStringLiteral("Вступление")));
    ASSERT_TRUE(parts->setData(parts->index(2, SplitPartsModel::Title), QStringLiteral("終わり")));
    // Part 1 starts at point 0, so this moves 12500 to 13000.
    ASSERT_TRUE(parts->setData(parts->index(1, SplitPartsModel::Start), QStringLiteral("00:00:13.000")));
    EXPECT_EQ(points(), (std::vector<int64_t>{13000, 40000})) << "a part's start moves the point before it";
    // Four edits: the points placed together, two titles and one moved start.
    EXPECT_EQ(editor().undoStack()->count(), 4);

    const QString sheet = out.filePath("concert.cue");
    {
        // The block ends this responder's life before the next one is set up with another answer.
        platform::SavePanelResponder panel;
        panel.choose(sheet);
        widget<QAction>("actionSaveCueSheet")->trigger();
        ASSERT_EQ(panel.requests().size(), 1u);
        EXPECT_EQ(panel.requests()[0].suggestedName, "long60s.cue");
    }
    ASSERT_TRUE(QFile::exists(sheet));
    // The sheet never replaces the audio it describes.
    {
        platform::SavePanelResponder panel;
        // The open audio file itself is chosen as the target, which has to end in an alert. The
        // size check below would catch an overwrite, as a sheet of three tracks is far smaller
        // than 100000 bytes.
        panel.choose(media("long60s.flac"));
        platform::AlertResponder alerts;
        widget<QAction>("actionSaveCueSheet")->trigger();
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(localized("cuebx")));
        EXPECT_GT(QFileInfo(media("long60s.flac")).size(), 100000);
    }

    // Puts five equal parts, so four other points, in place of the plan, so that the points and
    // titles found later can only have come from the sheet.
    editor().applyPlan(splitIntoParts(plan().durationMs(), 5).plan);
    // Has to outlive the callback below, where the click on mCueChoose asks for a file.
    platform::OpenPanelResponder panel;
    panel.choose({sheet});
    placePoints(SplitRequest::Way::Cue, [&](SplitPointsDialog* d) {
        widgetOf<QToolButton>(d, "mCueChoose")->click();
        EXPECT_EQ(widgetOf<QLineEdit>(d, "mCueFile")->text(), sheet);
        EXPECT_EQ(widgetOf<QComboBox>(d, "mCueEncoding")->currentText(), "UTF-8") << "the detected encoding first";
        EXPECT_TRUE(widgetOf<QLabel>(d, "mCuePreview")->text().contains(QStringLiteral("Вступление")));
    });
    // Cue sheets count 75 frames to the second, so 13 s is 975 frames and comes back exactly; 12.5
    // s would have been 937.5 frames.
    EXPECT_EQ(points(), (std::vector<int64_t>{13000, 40000}));
    EXPECT_EQ(plan().part(0).title, "Вступление");
    EXPECT_EQ(plan().part(2).title, "終わり");
    editor().undoStack()->undo();
    // Four points are those of the five parts: one undo passes over the sheet's points and titles
    // together.
    EXPECT_EQ(points().size(), 4u) << "the sheet came in as one edit";
}

TEST_F(CutterSplitTest, ACancelledPauseSearchChangesNothing)
{
    openThroughPanel(media("long10min.mp3"));
    widget<QToolButton>("mButCutStop")->click();
    // One point and one edit beforehand, so that a lost point, an added one or an extra undo step
    // would each show.
    ASSERT_TRUE(editor().addPoint(MarkTime::fromMs(60000)));
    platform::AlertResponder alerts;
    // A search that lasts until it is cancelled, however fast the real one would be.
    PauseSearchRun::setFinder([](const std::string&, const Peaks&, const PauseSettings&, const std::atomic<bool>& cancel) {
        // Runs on the worker and polls the flag that the window's thread sets, sleeping 1 ms
        // between looks so as not to keep a core busy.
        while (!cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PauseSearch search;
        search.status = PauseSearch::Status::Cancelled;
        return search;
    });
    placePoints(SplitRequest::Way::Pauses);
    auto* searching = widget<QProgressDialog>("mPauseSearchProgress");
    EXPECT_TRUE(searching->isVisible());
    // The search runs on a worker: the window goes on drawing meanwhile.
    wave()->repaint();
    QTest::mouseClick(searching->findChild<QPushButton*>(), Qt::LeftButton);
    // Cancelling takes effect only when the worker sees the flag, so the test waits for the
    // progress dialog to go before it looks at the plan.
    ASSERT_TRUE(waitUntil([&] { return controller->window()->findChild<QProgressDialog*>() == nullptr; }));
    EXPECT_EQ(points(), std::vector<int64_t>{60000});
    EXPECT_EQ(editor().undoStack()->count(), 1);
    // Cancelling is the user's own choice, not a failure, so no alert follows.
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(CutterSplitTest, AtTheWindowsSmallestSizeTheControlsTheStripAndTheListAllFit)
{
    QWidget* window = controller->window();
    window->resize(window->minimumSize());
    openThroughPanel(media("long60s.flac"));
    placePoints(SplitRequest::Way::Parts, [](SplitPointsDialog* d) { widgetOf<QSpinBox>(d, "mSplitCount")->setValue(6); });
    QCoreApplication::processEvents();
    // Contents that need more room would have made the window grow, and the checks below would
    // then measure the wrong size.
    ASSERT_EQ(window->size(), window->minimumSize());
    // Holds the places seen so far, and both loops share it. Each new widget is compared with
    // those before it, so the fields are checked against the buttons as well as against each
    // other.
    std::vector<QRect> taken;
    for (const char* name : {"mButCutPlay", "mButCutStop", "mButCutStart", "mButCutEnd", "mButCutClip", "mButSplitAdd",
                             "mButSplitWays", "mButCutAdd", "mButCutRemove", "mButCutHelp"}) {
        auto* button = widget<QToolButton>(name);
        // The widgets may have different parents, so their corners are mapped to the window before
        // they are compared.
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name;
        EXPECT_TRUE(window->rect().contains(place)) << name;
        for (const QRect& other : taken)
            EXPECT_FALSE(other.intersects(place)) << name;
        taken.push_back(place);
    }
    // The typed times show whole, and the fade and gain fields keep their room.
    const int timeWidth = widget<QLineEdit>("mTextStartPoint")->fontMetrics().horizontalAdvance("00:00:00.000");
    for (const char* name : {"mTextStartPoint", "mTextEndPoint", "mTextClipTime", "mFadeIn", "mFadeOut", "mGain"}) {
        auto* field = widget<QWidget>(name);
        const QRect place(field->mapTo(window, QPoint(0, 0)), field->size());
        EXPECT_GE(field->width(), field->minimumSizeHint().width()) << name;
        // The names mix time fields with spin boxes; the cast picks out the line edits, which need
        // the text's width and 12 pixels more.
        if (qobject_cast<QLineEdit*>(field)) {
            EXPECT_GE(field->width(), timeWidth + 12) << name;
        }
        EXPECT_TRUE(window->rect().contains(place)) << name;
        for (const QRect& other : taken)
            EXPECT_FALSE(other.intersects(place)) << name;
        taken.push_back(place);
    }
    EXPECT_GE(wave()->height(), 100);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_GE(list()->height(), 60);
}

// One mode shows at a time: with points the Start button says how many parts it writes, the strip
// says that the parts are written, and the span's shading steps back; without them, the span.
TEST_F(CutterSplitTest, WithPointsStartSaysHowManyPartsItWritesAndWithoutThemItIsTheSpanAgain)
{
    openThroughPanel(media("long60s.flac"));
    auto* start = widget<QPushButton>("mButCutConvert");
    EXPECT_EQ(start->text(), "Start");
    EXPECT_TRUE(wave()->splitMarks().caption.isEmpty());

    placePoints(SplitRequest::Way::Parts, [](SplitPointsDialog* d) { widgetOf<QSpinBox>(d, "mSplitCount")->setValue(4); });
    EXPECT_EQ(start->text(), "Write 4 parts");
    EXPECT_EQ(wave()->splitMarks().caption, localized("fgxrms"));
    QAbstractItemModel* parts = list()->model();
    parts->setData(parts->index(1, SplitPartsModel::Number), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(start->text(), "Write 3 parts") << "the ticked parts are the ones written";
    // After each removal the next point becomes point 0, so two calls go from four parts to two.
    editor().removePoint(0);
    editor().removePoint(0);
    parts->setData(parts->index(1, SplitPartsModel::Number), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_EQ(plan().partCount(), 2);
    EXPECT_EQ(start->text(), "Write 1 part");

    editor().removePoint(0);
    EXPECT_EQ(start->text(), "Start");
    EXPECT_TRUE(wave()->splitMarks().caption.isEmpty());
    editor().undoStack()->undo();
    // One part, not two: the undo restores the tick taken off part 1 along with the point.
    EXPECT_EQ(start->text(), "Write 1 part") << "an undo brings the parts back, and their title";
}

// Before OK the dialog shows what OK would do, by the same function: the number of parts and
// where the first ones begin, the refusal, or that the pauses are searched afterwards.
TEST_F(CutterSplitTest, TheDialogShowsThePartsItsSettingsGiveBeforeOk)
{
    openThroughPanel(media("long60s.flac"));
    // The expected text is the beginning of the preview, and an empty one means that the label has
    // to be empty. Eight parts of 60 s are 7.5 s each, and the preview names the first five starts
    // before the ellipsis. Steps of 25 s give 0, 25 and 50 s, with a last part of 10 s. Pauses
    // have no field to fill, hence the null.
    const struct {
        SplitRequest::Way way;
        const char* field;
        QString typed;
        QString preview;
    } cases[] = {
        {SplitRequest::Way::Parts, "mSplitCount", "4", "4 parts: 00:00:00.000, 00:00:15.000, 00:00:30.000, 00:00:45.000"},
        {SplitRequest::Way::Parts, "mSplitCount", "8",
         "8 parts: 00:00:00.000, 00:00:07.500, 00:00:15.000, 00:00:22.500, 00:00:30.000, …"},
        {SplitRequest::Way::Every, "mSplitEvery", "00:00:25.000", "3 parts: 00:00:00.000, 00:00:25.000, 00:00:50.000"},
        {SplitRequest::Way::Every, "mSplitEvery", "", ""}, // nothing asked yet
        {SplitRequest::Way::At, "mSplitAt", "00:00:20.000, 00:00:10.000", localized("fgsx")},
        {SplitRequest::Way::At, "mSplitAt", "00:00:12.500", "2 parts: 00:00:00.000, 00:00:12.500"},
        {SplitRequest::Way::Pauses, nullptr, "", localized("fgtdyl")},
    };
    for (const auto& c : cases) {
        SplitPointsDialog* dialog = openWays(c.way);
        if (c.way == SplitRequest::Way::Parts)
            widgetOf<QSpinBox>(dialog, c.field)->setValue(c.typed.toInt());
        else if (c.field)
            widgetOf<QLineEdit>(dialog, c.field)->setText(c.typed);
        const QString preview = widgetOf<QLabel>(dialog, "mSplitPreview")->text();
        // Every string starts with an empty one, so the empty case needs its own test.
        EXPECT_TRUE(c.preview.isEmpty() ? preview.isEmpty() : preview.startsWith(c.preview))
            << preview.toStdString() << " for " << c.typed.toStdString();
        // Closed without OK, so no row places points and the next one opens the dialog anew.
        dialog->reject();
        QCoreApplication::processEvents();
    }
    // What the preview promised is what OK places.
    placePoints(SplitRequest::Way::Every, [](SplitPointsDialog* d) {
        widgetOf<QLineEdit>(d, "mSplitEvery")->setText("00:00:25.000");
        EXPECT_TRUE(widgetOf<QLabel>(d, "mSplitPreview")->text().startsWith("3 parts"));
    });
    EXPECT_EQ(points(), (std::vector<int64_t>{25000, 50000}));
}

// Parts are written without fades or a gain, so Start refuses while either is set and writes nothing.
TEST_F(CutterSplitTest, FadesOrAGainSetForOneCutAreRefusedForParts)
{
    openThroughPanel(media("long60s.flac"));
    placePoints(SplitRequest::Way::Parts, [](SplitPointsDialog* d) { widgetOf<QSpinBox>(d, "mSplitCount")->setValue(2); });
    ASSERT_TRUE(editor().hasPoints());
    QTemporaryDir out;
    widget<QLineEdit>("mTextOutput")->setText(out.path());
    // Each field is set alone and put back to 0 at the end of its round, so each refusal has a
    // single cause. The folder is checked once after the loop, for all three.
    for (const char* field : {"mFadeIn", "mFadeOut", "mGain"}) {
        SCOPED_TRACE(field);
        widget<QDoubleSpinBox>(field)->setValue(1.5);
        platform::AlertResponder alerts;
        platform::ModalSessionObserver progress({});
        widget<QPushButton>("mButCutConvert")->click();
        EXPECT_EQ(progress.sessionsStarted(), 0);
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(localized("qcfdzy")));
        widget<QDoubleSpinBox>(field)->setValue(0);
    }
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}
