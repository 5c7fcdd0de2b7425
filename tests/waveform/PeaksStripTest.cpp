// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's waveform: the columns it draws from what is known, the picture of the gap
// fixture (tone, silence from 4 s to 6 s, tone, loud from 9 s to 12 s), and the peaks cache.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "waveform/PeaksCache.h"
#include "waveform/PeaksLoader.h"
#include "waveform/PeaksPainter.h"
#include "tests/waveform/WaveformTestSupport.h"

namespace {

// Mono peaks of 8 buckets; bucket i holds -100 * (i + 1) .. 100 * (i + 1).
Peaks rampPeaks()
{
    Peaks peaks{{8000, 1, 80}, {}};
    for (int i = 0; i < 8; ++i)
        peaks.values.insert(peaks.values.end(), {int16_t(-100 * (i + 1)), int16_t(100 * (i + 1))});
    return peaks;
}

// How tall the drawn bar of a column is, in pixels of the strip's blue.
int barHeight(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        n += c.blue() > 150 && c.red() < 80;
    }
    return n;
}

bool drawsBackground(const QImage& image, int x)
{
    const QColor c = image.pixelColor(x, 1);
    return c.alpha() == 255 && c.red() < 40 && c.blue() < 40;
}

} // namespace

TEST(PeakColumns, OnlyPublishedBucketsAreExactAndTheSketchFillsTheRest)
{
    const Peaks ramp = rampPeaks();
    PeakBuckets live(ramp.format, 8);
    live.setRanges({{0, 4}, {4, INT64_MAX}});
    std::copy(ramp.values.begin(), ramp.values.end(), live.writableBucket(0));
    live.publish(0, 2); // buckets 0 and 1 known

    std::vector<PeakColumn> columns = peakColumns(live, 8, 8);
    EXPECT_EQ(columns[0].kind, PeakColumn::Exact);
    EXPECT_EQ(columns[1].hi, 200);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(columns[size_t(x)].kind, PeakColumn::Unknown) << x;

    live.setSketch({-5, 5, -6, 6}); // two slots: first and second half
    columns = peakColumns(live, 8, 8);
    EXPECT_EQ(columns[1].kind, PeakColumn::Exact);
    EXPECT_EQ(columns[3].kind, PeakColumn::Sketch);
    EXPECT_EQ(columns[3].hi, 5);
    EXPECT_EQ(columns[6].hi, 6);

    // Four columns of two buckets each; a time line twice as long leaves the second half empty.
    const PeakBuckets done(ramp);
    columns = peakColumns(done, 4, 8);
    EXPECT_EQ(columns[3].lo, -800);
    EXPECT_EQ(columns[3].hi, 800);
    columns = peakColumns(done, 4, 16);
    EXPECT_EQ(columns[1].hi, 800);
    EXPECT_EQ(columns[2].kind, PeakColumn::Unknown);
}

TEST(PeaksStrip, DrawsTheSilenceAndTheLoudPassageOfTheFile)
{
    QTemporaryDir cacheDir;
    WiredStrip strip;
    strip.view.resize(600, 100);
    strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath("gap.flac")));
    ASSERT_TRUE(waitUntil([&] { return strip.view.peaks()->complete(); }));
    const QImage image = strip.view.grab().toImage();
    // 12 s over 600 points: 50 points a second.
    for (int x : {210, 250, 290})
        EXPECT_LE(barHeight(image, x), 2) << "silence at x " << x;
    const int quiet = barHeight(image, 100);
    const int loud = barHeight(image, 500);
    EXPECT_GT(quiet, 10);
    EXPECT_GT(loud, 3 * quiet);
    EXPECT_TRUE(drawsBackground(image, 250));
    strip.view.stopAudio();
}

TEST(PeaksStrip, ShowsNothingOfItsOwnBeforeAFileIsOpened)
{
    WaveformStrip view;
    view.resize(400, 60);
    const QImage image = view.grab().toImage();
    EXPECT_FALSE(drawsBackground(image, 200));
    EXPECT_EQ(barHeight(image, 200), 0);
}

class PeaksCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        audio = folder.filePath("song.wav");
        QFile file(audio);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'a'));
    }

    QTemporaryDir folder;
    QString audio;
};

TEST_F(PeaksCacheTest, AValidEntryIsUsedAndAChangedFileIsNot)
{
    PeaksCache cache(folder.filePath("cache"));
    EXPECT_FALSE(cache.load(audio));
    ASSERT_TRUE(cache.save(audio, rampPeaks()));
    std::optional<Peaks> back = cache.load(audio);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->values, rampPeaks().values);
    EXPECT_EQ(back->format.samplesPerBucket, 80);

    QFile file(audio);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    EXPECT_FALSE(cache.load(audio)) << "size changed";
}

TEST_F(PeaksCacheTest, DamagedOrForeignEntriesAreIgnored)
{
    PeaksCache cache(folder.filePath("cache"));
    ASSERT_TRUE(cache.save(audio, rampPeaks()));
    QFile entry(cache.entryPath(audio));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray good = entry.readAll();
    entry.close();

    QByteArray flipped = good;
    flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x40);
    for (const QByteArray& bad : {good.left(good.size() / 2), flipped, QByteArray("not an entry"), good + "x"}) {
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(bad);
        entry.close();
        EXPECT_FALSE(cache.load(audio)) << bad.size();
    }
    ASSERT_TRUE(cache.save(audio, rampPeaks())); // rebuilt over the damaged one
    EXPECT_TRUE(cache.load(audio));
}

TEST_F(PeaksCacheTest, StaysUnderItsLimitDroppingTheOldestFirst)
{
    const QString folderPath = folder.filePath("cache");
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << folder.filePath(QStringLiteral("f%1.wav").arg(i));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Entries are all the same size here: room for two and a half of them.
    PeaksCache probe(folderPath);
    ASSERT_TRUE(probe.save(files[0], rampPeaks()));
    const qint64 entrySize = QFileInfo(probe.entryPath(files[0])).size();
    PeaksCache cache(folderPath, entrySize * 5 / 2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.save(files[i], rampPeaks()));
        QFile(cache.entryPath(files[i]))
            .setFileTime(QDateTime::currentDateTimeUtc().addSecs(i - 10), QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(QFile::exists(cache.entryPath(files[0])));
    EXPECT_TRUE(cache.load(files[1]));
    EXPECT_TRUE(cache.load(files[2]));
}

TEST(PeaksLoaderTest, ReopeningAFileComesFromTheCache)
{
    QTemporaryDir folder;
    PeaksCache cache(folder.path());
    {
        PeaksLoader loader(cache);
        loader.start(mediaPath("gap.mp3"));
        ASSERT_TRUE(waitUntil([&] { return loader.complete(); }));
    }
    ASSERT_TRUE(QFile::exists(cache.entryPath(mediaPath("gap.mp3"))));
    PeaksLoader again(cache);
    again.start(mediaPath("gap.mp3"));
    ASSERT_TRUE(waitUntil([&] { return !again.running(); }));
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(again.buckets()->knownSpans().size(), 1u);

    again.start(mediaPath("long10min.mp3")); // cancelled by the destructor well before its end
}

// 5 s of audio whose Info header claims 20 months: the strip gets the 5 s, at once, and the
// finished peaks are what was decoded.
TEST(PeaksLoaderTest, ADamagedHeadersClaimedLengthGivesTheAudioThatIsThere)
{
    QTemporaryDir folder;
    PeaksLoader loader{PeaksCache(folder.path())};
    loader.start(mediaPath("huge-info.mp3"));
    ASSERT_TRUE(waitUntil([&] { return !loader.running(); }));
    ASSERT_TRUE(loader.complete());
    const std::vector<PeakBuckets::Span> spans = loader.buckets()->knownSpans();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(double(spans[0].end), 500, 3); // 100 a second
}

// Peaks built from a file that changed while they were built would be kept under the new
// file's size and time; they are not kept at all.
TEST(PeaksLoaderTest, AFileChangedDuringTheBuildIsNotCached)
{
    QTemporaryDir folder;
    const QString audio = folder.filePath(QStringLiteral("long.mp3"));
    ASSERT_TRUE(QFile::copy(mediaPath("long10min.mp3"), audio));
    PeaksCache cache(folder.filePath(QStringLiteral("cache")));
    PeaksLoader loader(cache);
    loader.start(audio);
    ASSERT_TRUE(waitUntil([&] { return loader.buckets() != nullptr; })); // the build has opened the file
    QFile file(audio);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return !loader.running(); }, 120000)); // ten minutes of audio, under sanitizers
    EXPECT_FALSE(QFile::exists(cache.entryPath(audio)));
}
