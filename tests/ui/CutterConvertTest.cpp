// SPDX-License-Identifier: GPL-3.0-or-later
// The cut as a user makes it: type the span, set the folder, press Start, answer the alerts;
// the refusals before a run; typed-text cleaning; the folder bar; the Start chord.
#include "tests/ui/MainWindowFixture.h"

#include "model/TimeCode.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/ModalSession.h"
#include "platform/NotificationCenter.h"
#include "platform/Workspace.h"
#include "ui/ProgressWindowController.h"
#include "ui/TypedTime.h"
#include "waveform/TimeField.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using platform::localized;

namespace {

// Mono float samples at 8 kHz of `seconds` of `path` from `start`, decoded by the ffmpeg tool.
// Only what lies above the fixtures' tones is kept: their noise, which differs every second
// where the tones repeat.
std::vector<float> decoded(const QString& path, double start, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-ss", QString::number(start), "-t",
                            QString::number(seconds), "-af", "highpass=f=2500,highpass=f=2500", "-ac", "1", "-ar", "8000", "-f", "f32le", "-"});
    ffmpeg.waitForFinished(60000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

double durationOf(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    probe.waitForFinished(30000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// The best normalised correlation of `cut` with `source` shifted by up to `maxLag` samples
// either way: near 1 for the same stretch of noise, far below for another. `source` starts
// `maxLag` samples before where `cut` should.
double bestCorrelation(const std::vector<float>& cut, const std::vector<float>& source, int maxLag)
{
    double best = 0;
    for (int lag = 0; lag <= 2 * maxLag; ++lag) {
        const size_t n = std::min(cut.size(), source.size() - std::min(source.size(), size_t(lag)));
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < n; ++i) {
            ab += double(cut[i]) * source[i + lag];
            aa += double(cut[i]) * cut[i];
            bb += double(source[i + lag]) * source[i + lag];
        }
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

class CutterConvertTest : public MainWindowTest {
protected:
    CutterController& cut() { return controller->cutter(); }

    // Types into a field as a user does: select all, then the keys.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    void markSpan(const QString& start, const QString& end)
    {
        type(widget<TimeField>("mTextStartPoint"), start);
        type(widget<TimeField>("mTextEndPoint"), end);
    }

    QStringList written() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    struct CutReport {
        std::vector<platform::AlertRequest> alerts; // what the run showed at its end
        int sessions = 0;                           // progress windows run
    };

    // Opens `file`, types the span and the output folder (`out` unless given) and presses Start.
    CutReport cutThroughWindow(const QString& file, const QString& start, const QString& end,
                               const QString& folder = {})
    {
        openThroughPanel(file);
        markSpan(start, end);
        widget<QLineEdit>("mTextOutput")->setText(folder.isEmpty() ? out.path() : folder);
        platform::AlertResponder alerts;
        platform::ModalSessionObserver progress({});
        widget<QPushButton>("mButCutConvert")->click();
        return {alerts.requests(), progress.sessionsStarted()};
    }

    QTemporaryDir out;
};

} // namespace

TEST(TypedTimeCleaning, KeepsTimeCharactersOnePointAndThreeFractionDigits)
{
    const struct {
        const char16_t* typed;
        const char16_t* cleaned;
    } cases[] = {
        {u"00:00:05a.000", u"00:00:05.000"},
        {u"00:00:05.2.5", u"00:00:05.25"},
        {u"00:00:05.1234", u"00:00:05.123"},
        {u"1.2.3.4567", u"1.234"},
        {u"5.", u"5."},
        {u".5", u".5"},
        {u"::12:::", u"::12:::"},              // colons are the parser's to judge
        {u"123456789012", u"123456789012"},    // and so are long digit runs
        {u"-00:01 ,5", u"00:015"},
        {u"\uFF10\uFF11:02", u":02"},           // full-width digits are not digits here
        {u"0\U0001F600:01", u"0:01"},           // both halves of a surrogate pair go
        {u"", u""},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(cleanTypedTime(typed), QString::fromUtf16(c.cleaned)) << typed.toStdString();
    }
}

TEST_F(CutterConvertTest, ALetterTypedIsRemovedAndTheCaretKeepsItsIndex)
{
    openThroughPanel(media("cbr.mp3"));
    TimeField* start = widget<TimeField>("mTextStartPoint");
    start->setText("00:00:05.000");
    start->setFocus();
    start->setCursorPosition(3);
    QTest::keyClicks(start, "x");
    EXPECT_EQ(start->text(), "00:00:05.000");
    EXPECT_EQ(start->cursorPosition(), 4);

    start->setCursorPosition(12);
    QTest::keyClicks(start, "4");
    EXPECT_EQ(start->text(), "00:00:05.000");
    EXPECT_EQ(start->cursorPosition(), 12);
}

TEST_F(CutterConvertTest, WithNothingLoadedTheTextIsCleanedButNothingFollows)
{
    widget<TimeField>("mTextStartPoint")->setText("00:00:02.5x00");
    widget<QLineEdit>("mTextClipTime")->setText("unchanged");
    platform::NotificationCenter::defaultCenter().postNotification(
        "onTextDidChangeNotify", QVariant::fromValue<QObject*>(widget<TimeField>("mTextStartPoint")));
    EXPECT_EQ(widget<TimeField>("mTextStartPoint")->text(), "00:00:02.500");
    EXPECT_EQ(cut().typedTimes().startMs(), 0.f);
    EXPECT_EQ(widget<QLineEdit>("mTextClipTime")->text(), "unchanged");
    EXPECT_EQ(wave()->leftVal(), -1.f);
}

TEST_F(CutterConvertTest, TypedTimesMoveTheAnchorsAndShowTheClipLength)
{
    openThroughPanel(media("cbr.mp3"));
    const float duration = cut().mDurationValue;
    markSpan("00:00:02.500", "00:00:07.000");
    EXPECT_EQ(widget<QLineEdit>("mTextClipTime")->text(), "00:00:04.500");
    EXPECT_FLOAT_EQ(wave()->leftVal(), 2500.f / duration);
    EXPECT_FLOAT_EQ(wave()->rightVal(), 7000.f / duration);

    // An end before the start moves the end; the strip's own rule sends the start to 0.
    type(widget<TimeField>("mTextEndPoint"), "00:00:01.000");
    EXPECT_FLOAT_EQ(wave()->rightVal(), 1000.f / duration);
    EXPECT_EQ(wave()->leftVal(), 0.f);
    EXPECT_EQ(widget<QLineEdit>("mTextClipTime")->text(), QString::fromStdString(timeToString(-1.5f)));
}

TEST_F(CutterConvertTest, ATypedSpanIsCutToItsNamedFileWithThatAudio)
{
    const CutReport report =
        cutThroughWindow(media("long10min.mp3"), "00:05:17.000", "00:06:17.000", out.path() + "//");

    EXPECT_EQ(report.sessions, 1);
    ASSERT_EQ(report.alerts.size(), 1u);
    EXPECT_EQ(report.alerts[0].title, localized("wc"));
    EXPECT_EQ(widget<QLineEdit>("mTextOutput")->text(), out.path());
    const QString name = "long10min(00:05:17.000-00:06:17.000).mp3";
    ASSERT_EQ(written(), QStringList{name});
    const QString cutFile = out.filePath(name);
    EXPECT_NEAR(durationOf(cutFile), 60.0, 0.1);
    // A packet copy starts on a frame: within 26 ms (208 samples at 8 kHz) of the typed time.
    const int frame = 208;
    const std::vector<float> source = decoded(media("long10min.mp3"), 317.1 - frame / 8000.0, 1.1);
    EXPECT_GT(bestCorrelation(decoded(cutFile, 0.1, 1), source, frame), 0.9);
    // and the check can tell: a second from elsewhere does not match
    EXPECT_LT(bestCorrelation(decoded(cutFile, 0.1, 1), decoded(media("long10min.mp3"), 318.1, 1.1), frame), 0.6);
}

// Every sample of the first audio stream, as the ffmpeg tool plays the file (gapless).
QByteArray playedSamples(const QString& path, const QStringList& outputOptions = {})
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-i", path} + outputOptions +
                               QStringList{"-f", "f32le", "-"});
    ffmpeg.waitForFinished(120000);
    return ffmpeg.readAllStandardOutput();
}

// An hour of 48 kbit/s mono, as audiobooks and speech podcasts are made, made once per build tree.
QString speechHour(const QString& path)
{
    if (QFile::exists(path))
        return path;
    const QString part = path + ".part.mp3";
    QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "anoisesrc=d=3600:c=pink:a=0.3:r=44100", "-ac", "1", "-c:a", "libmp3lame",
                                 "-b:a", "48k", part});
    QFile::rename(part, path);
    return path;
}

TEST_F(CutterConvertTest, AMinuteDeepInAnHourOfSpeechHoldsExactlyThatMinute)
{
    const QString source = speechHour(media("speech60min-48k.mp3"));
    const CutReport report = cutThroughWindow(source, "00:45:00.000", "00:46:00.000");

    ASSERT_EQ(report.alerts.size(), 1u);
    EXPECT_EQ(report.alerts[0].title, localized("wc"));
    const QString name = "speech60min-48k(00:45:00.000-00:46:00.000).mp3";
    ASSERT_EQ(written(), QStringList{name});
    const QByteArray cutSamples = playedSamples(out.filePath(name));
    EXPECT_EQ(cutSamples.size(), qsizetype(60 * 44100 * sizeof(float)));
    EXPECT_TRUE(cutSamples == playedSamples(source, {"-ss", "2700", "-t", "60"}));
}

// A cut that keeps whole packets succeeds, and the report says under its text how far off it is.
TEST_F(CutterConvertTest, ACutToWholePacketsSaysSoInTheSuccessReport)
{
    const CutReport report = cutThroughWindow(media("tone-he.m4a"), "00:00:01.234", "00:00:03.000");

    ASSERT_EQ(report.alerts.size(), 1u);
    EXPECT_EQ(report.alerts[0].title, localized("wc"));
    const QString message = report.alerts[0].message;
    EXPECT_TRUE(message.contains(QStringLiteral("\n\ncut to whole packets: starts "))) << message.toStdString();
}

// A cut of a file damaged inside its span is written, but its report is no success: it says
// how much audio is missing and where.
TEST_F(CutterConvertTest, ACutShorterThanAskedIsNotReportedAsDone)
{
    QTemporaryDir sources;
    const QString damaged = sources.filePath("damaged.opus");
    ASSERT_TRUE(QFile::copy(media("tagged.opus"), damaged));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() / 2)); // inside an Ogg page: its checksum fails, the page is lost
    ASSERT_EQ(file.write("\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8), 8);
    file.close();

    const CutReport report = cutThroughWindow(damaged, "00:00:02.000", "00:00:08.000");

    ASSERT_EQ(report.alerts.size(), 1u);
    EXPECT_NE(report.alerts[0].title, localized("wc"));
    const QString message = report.alerts[0].message;
    EXPECT_TRUE(message.startsWith(localized("xrbz") + ": ")) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" s missing at 00:00:0"))) << message.toStdString();
    ASSERT_EQ(written().size(), 1); // named for its span
}

TEST_F(CutterConvertTest, ACancelledCutLeavesNoFile)
{
    openThroughPanel(media("long10min.mp3"));
    widget<QLineEdit>("mTextOutput")->setText(out.path());
    platform::AlertResponder alerts;
    alerts.pressButton("Yes");
    platform::ModalSessionObserver progress(
        [this](QWidget*) { widget<QPushButton>("btCancel")->click(); });

    widget<QPushButton>("mButCutConvert")->click();

    EXPECT_EQ(progress.sessionsStarted(), 1);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].message, localized("task"));
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

TEST_F(CutterConvertTest, BadTimesOrABadFolderAreRefusedBeforeAnyRun)
{
    openThroughPanel(media("cbr.mp3"));
    const QString aFile = out.filePath("a-file");
    QFile(aFile).open(QIODevice::WriteOnly);
    const struct {
        const char* start;
        const char* end;
        QString folder;
        const char* key;
    } cases[] = {
        {"00:00:05.000", "00:00:02.000", out.path(), "qcxsr"},
        {"00:00:00.000", "00:00:11.000", out.path(), "qcxsr"},
        {"00:100:00.000", "00:00:02.000", out.path(), "qcxsr"},
        {"00:00:02.000", "00:00:02.000", out.path(), "qcxsr"},
        {"00:00:01.000", "00:00:02.000", "", "mlbcz"},
        {"00:00:01.000", "00:00:02.000", out.filePath("missing"), "scmlbcz"},
        {"00:00:01.000", "00:00:02.000", aFile, "scmlbsml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        widget<TimeField>("mTextStartPoint")->setText(c.start);
        widget<TimeField>("mTextEndPoint")->setText(c.end);
        widget<QLineEdit>("mTextOutput")->setText(c.folder);
        platform::AlertResponder alerts;
        platform::ModalSessionObserver progress({});
        widget<QPushButton>("mButCutConvert")->click();
        EXPECT_EQ(progress.sessionsStarted(), 0);
        ASSERT_EQ(alerts.requests().size(), 1u);
        EXPECT_TRUE(alerts.requests()[0].message.startsWith(localized(c.key)));
        EXPECT_EQ(alerts.requests()[0].defaultButton, "OK");
    }
    EXPECT_EQ(written(), QStringList{"a-file"});
}

TEST_F(CutterConvertTest, StartStopsThePreviewAndDoesNothingWithNothingLoaded)
{
    platform::AlertResponder alerts;
    widget<QLineEdit>("mTextOutput")->setText(out.path());
    widget<QPushButton>("mButCutConvert")->click();
    EXPECT_TRUE(alerts.requests().empty());

    openThroughPanel(media("cbr.mp3"));
    ASSERT_EQ(status(), STATUS_PLAYING);
    widget<TimeField>("mTextEndPoint")->setText("00:00:00.000"); // refused, but only after the stop
    widget<QPushButton>("mButCutConvert")->click();
    EXPECT_EQ(status(), STATUS_STOPPED);
}

TEST_F(CutterConvertTest, EnterStartsNothingAndCtrlReturnStartsTheShownView)
{
    openThroughPanel(media("cbr.mp3"));
    platform::AlertResponder alerts; // the empty folder answers any start with "mlbcz"
    for (QLineEdit* field : {widget<QLineEdit>("mTextStartPoint"), widget<QLineEdit>("mTextOutput")}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    EXPECT_TRUE(alerts.requests().empty());

    QTest::keyClick(widget<TimeField>("mTextEndPoint"), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(widget<QLineEdit>("mTextOutput"), Qt::Key_Enter, Qt::ControlModifier);
    ASSERT_EQ(alerts.requests().size(), 2u);
    EXPECT_EQ(alerts.requests()[1].message, localized("mlbcz"));
    const QString chord = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    EXPECT_TRUE(widget<QPushButton>("mButCutConvert")->toolTip().contains(chord));
    EXPECT_TRUE(widget<QPushButton>("mButJoinConvert")->toolTip().contains(chord));
}

TEST_F(CutterConvertTest, BrowseOffersFoldersOnlyAndRevealOpensTheFolder)
{
    platform::WorkspaceRecorder workspace;
    widget<QToolButton>("mButFindTarget")->click(); // nothing chosen yet
    EXPECT_TRUE(workspace.openedFolders.isEmpty());

    platform::OpenPanelResponder panel;
    panel.choose({out.path()});
    widget<QToolButton>("mButBrowse")->click();
    ASSERT_EQ(panel.requests().size(), 1u);
    EXPECT_FALSE(panel.requests()[0].canChooseFiles);
    EXPECT_TRUE(panel.requests()[0].canChooseDirectories);
    EXPECT_FALSE(panel.requests()[0].allowsMultipleSelection);
    EXPECT_EQ(widget<QLineEdit>("mTextOutput")->text(), out.path());

    panel.cancel();
    widget<QToolButton>("mButBrowse")->click();
    EXPECT_EQ(widget<QLineEdit>("mTextOutput")->text(), out.path());

    widget<QLineEdit>("mTextOutput")->setText(out.path() + "/");
    widget<QToolButton>("mButFindTarget")->click();
    EXPECT_EQ(workspace.openedFolders, QStringList{out.path()});
}

// The fade fields reach the cut: a lossless cut rises from silence and falls back to it, its
// middle the source's own samples; fades longer than the span are refused before any run.
TEST_F(CutterConvertTest, TheFadeFieldsFadeTheCutAndMustFitInsideIt)
{
    widget<QDoubleSpinBox>("mFadeIn")->setValue(0.5);
    widget<QDoubleSpinBox>("mFadeOut")->setValue(1);
    const CutReport report = cutThroughWindow(media("tone.flac"), "00:00:01.000", "00:00:04.000");
    ASSERT_EQ(report.alerts.size(), 1u);
    EXPECT_EQ(report.alerts[0].title, localized("wc"));
    ASSERT_EQ(written().size(), 1); // named for its span
    const QByteArray cut = playedSamples(out.filePath(written().first()), {"-ac", "1"});
    const QByteArray source = playedSamples(media("tone.flac"), {"-ac", "1", "-ss", "1", "-t", "3"});
    ASSERT_EQ(cut.size(), source.size());
    const auto* c = reinterpret_cast<const float*>(cut.constData());
    const auto* s = reinterpret_cast<const float*>(source.constData());
    const int samples = int(cut.size() / sizeof(float)); // 3 s at 48 kHz
    EXPECT_EQ(c[0], 0.f);
    EXPECT_EQ(c[samples - 1], 0.f);
    for (int i = 48000; i < 96000; i += 997) // the second between the fades is the source's
        EXPECT_EQ(c[i], s[i]) << i;
    EXPECT_LT(std::abs(c[2400]), std::abs(s[2400]) * 0.5 + 1e-6); // 50 ms in: still low

    QFile::remove(out.filePath(written().first()));
    widget<QDoubleSpinBox>("mFadeIn")->setValue(2.5);
    const CutReport refused = cutThroughWindow(media("tone.flac"), "00:00:01.000", "00:00:04.000");
    EXPECT_EQ(refused.sessions, 0);
    ASSERT_EQ(refused.alerts.size(), 1u);
    EXPECT_TRUE(refused.alerts[0].message.startsWith(localized("qcfdl")));
    EXPECT_TRUE(written().isEmpty());

    // AAC takes fades only encoded again, and the end of the run says so.
    widget<QDoubleSpinBox>("mFadeIn")->setValue(0.5);
    const CutReport lossy = cutThroughWindow(media("tone.m4a"), "00:00:01.000", "00:00:04.000");
    ASSERT_EQ(lossy.alerts.size(), 1u);
    EXPECT_EQ(lossy.alerts[0].title, localized("wc"));
    EXPECT_TRUE(lossy.alerts[0].message.contains("encoded again with aac")) << lossy.alerts[0].message.toStdString();
    EXPECT_EQ(written().size(), 1);
}

// The gain field scales the cut: an MP3 cut by whole granule-gain steps (-6 dB is 4 steps, half
// the level exactly), a lossless cut sample by sample; the same span without gain is the measure.
TEST_F(CutterConvertTest, TheGainFieldScalesTheCut)
{
    const struct {
        const char* file;
        double factor;
        float tolerance;
        const char* said; // what the end of the run says of the gain, "" for nothing
    } cases[] = {{"cbr.mp3", 0.5, 1e-6f, "-6.02 dB (-4 steps of 1.505 dB)"},
                 {"tone.flac", std::pow(10.0, -6.0 / 20), 2.0f / 32768, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir plainDir;
        widget<QDoubleSpinBox>("mGain")->setValue(0);
        cutThroughWindow(media(c.file), "00:00:01.000", "00:00:03.000", plainDir.path());
        widget<QDoubleSpinBox>("mGain")->setValue(-6);
        const CutReport report = cutThroughWindow(media(c.file), "00:00:01.000", "00:00:03.000");
        ASSERT_EQ(report.alerts.size(), 1u);
        EXPECT_EQ(report.alerts[0].title, localized("wc"));
        EXPECT_TRUE(report.alerts[0].message.contains(c.said)) << report.alerts[0].message.toStdString();
        const QStringList plainFiles = QDir(plainDir.path()).entryList(QDir::Files);
        ASSERT_EQ(plainFiles.size(), 1);
        ASSERT_EQ(written().size(), 1);
        const QByteArray plain = playedSamples(plainDir.filePath(plainFiles.first()));
        const QByteArray gained = playedSamples(out.filePath(written().first()));
        ASSERT_EQ(plain.size(), gained.size());
        const auto* p = reinterpret_cast<const float*>(plain.constData());
        const auto* g = reinterpret_cast<const float*>(gained.constData());
        float worst = 0, loudest = 0;
        for (qsizetype i = 0; i < plain.size() / qsizetype(sizeof(float)); ++i) {
            worst = std::max(worst, std::abs(g[i] - float(c.factor) * p[i]));
            loudest = std::max(loudest, std::abs(p[i]));
        }
        EXPECT_GT(loudest, 0.05f);
        EXPECT_LE(worst, c.tolerance);
        QFile::remove(out.filePath(written().first()));
    }
    // A raise that drives samples past full scale is written, and said to clip.
    widget<QDoubleSpinBox>("mGain")->setValue(20);
    const CutReport raised = cutThroughWindow(media("tone.flac"), "00:00:01.000", "00:00:03.000");
    ASSERT_EQ(raised.alerts.size(), 1u);
    EXPECT_TRUE(raised.alerts[0].message.contains("the gain clips")) << raised.alerts[0].message.toStdString();
    widget<QDoubleSpinBox>("mGain")->setValue(0);
}
