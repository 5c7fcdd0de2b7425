// SPDX-License-Identifier: GPL-3.0-or-later
// Preview playback through the strip, against the sound server the test run provides, and
// (second run, PULSE_SERVER=unix:/nonexistent) without one, where the silent clock keeps time.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

#include "player/PreviewPlayer.h"
#include "tests/waveform/WaveformTestSupport.h"

namespace {

// Positions reported to the strip, with the wall time each arrived at.
struct Report {
    qint64 wallMs;
    double position;
};

class Player : public ::testing::Test {
protected:
    void open(const QString& name)
    {
        strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath(name)));
        ASSERT_NE(strip.view.player(), nullptr);
        ASSERT_TRUE(strip.view.player()->isOpen()) << strip.view.player()->errorString().toStdString();
        QObject::connect(strip.view.player(), &PreviewPlayer::periodicTime, &strip.view,
                         [this](double position) { reports.push_back({wall.elapsed(), position}); });
    }

    double position() const { return strip.view.player()->currentTime(); }

    WiredStrip strip;
    QElapsedTimer wall = [] { QElapsedTimer t; t.start(); return t; }();
    std::vector<Report> reports;
};

} // namespace

TEST_F(Player, OpeningPlaysAtOnceAtRealTimeRate)
{
    open("long60s.flac");
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
    EXPECT_EQ(strip.view.playingType(), 0);
    if (runWithoutSoundServer()) {
        EXPECT_TRUE(strip.view.player()->isSilent());
    }

    ASSERT_TRUE(waitUntil([&] { return position() > 0.2; }));
    const qint64 wall0 = wall.elapsed();
    const double position0 = position();
    ASSERT_TRUE(waitUntil([&] { return position() >= position0 + 2.0; }));
    const double rate = (position() - position0) / ((wall.elapsed() - wall0) / 1000.0);
    EXPECT_GT(rate, 0.8);
    EXPECT_LT(rate, 1.25);
}

TEST_F(Player, ReportsEveryThreeTenthsOfASecondWhilePlaying)
{
    open("long60s.flac");
    ASSERT_TRUE(waitUntil([&] { return reports.size() >= 8; }));
    std::vector<qint64> gaps;
    for (size_t i = 3; i < reports.size(); ++i) // the first ones follow play and the jump report
        gaps.push_back(reports[i].wallMs - reports[i - 1].wallMs);
    std::sort(gaps.begin(), gaps.end());
    const qint64 median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 250);
    EXPECT_LE(median, 400);
    // The reports reach the played-time and total-time fields.
    EXPECT_EQ(strip.total.text(), "00:01:00.000");
    EXPECT_NE(strip.played.text(), "");
    EXPECT_GT(strip.view.playProgress(), 0.0f);

    strip.view.pauseAudio();
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PAUSED);
    waitUntil([] { return false; }, 100); // the pause reaches the playback thread
    const double paused = position();
    const size_t count = reports.size();
    waitUntil([&] { return reports.size() > count + 1; }, 900);
    EXPECT_LE(reports.size(), count + 1); // at most the pause's own report
    EXPECT_NEAR(position(), paused, 0.05);
}

TEST_F(Player, StopReturnsToTheBeginningAndKeepsTheFields)
{
    open("stereo44.wav");
    ASSERT_TRUE(waitUntil([&] { return position() > 0.7; }));
    ASSERT_TRUE(waitUntil([&] { return !strip.played.text().isEmpty(); }));
    strip.view.stopAudio();
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_STOPPED);
    EXPECT_EQ(position(), 0.0);
    EXPECT_EQ(strip.played.text(), "00:00:00.000"); // the played time follows the playhead home
    ASSERT_TRUE(waitUntil([&] { return !reports.empty() && reports.back().position == 0.0; }));
    EXPECT_EQ(strip.view.playProgress(), 0.0f);
    EXPECT_EQ(strip.played.text(), "00:00:00.000");
    EXPECT_EQ(strip.total.text(), "00:00:10.000");
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(position(), 0.0);

    strip.view.playAudio(); // plays on from the beginning
    ASSERT_TRUE(waitUntil([&] { return position() > 0.3; }));
    EXPECT_LT(position(), 3.0);
}

TEST_F(Player, ClipPlayStopsAtTheFirstReportPastTheEndAnchor)
{
    NotificationRecorder finished("playFinished");
    open("stereo44.wav"); // 10 s
    strip.view.setAnchorRightAt(0.35f);
    strip.view.setAnchorLeftAt(0.2f);
    strip.view.setPlayClipTime(true);
    strip.view.playAudioWithClipTime(0, 0);
    EXPECT_NEAR(position(), 2.0, 0.05); // playing on from the start anchor at once
    EXPECT_EQ(strip.view.playingType(), 1);
    reports.clear();

    ASSERT_TRUE(waitUntil([&] { return strip.view.getPlayerStatus() == STATUS_STOPPED; }));
    // Exactly one report lies past the end anchor: the one that stopped the play.
    double last = 0;
    int pastEnd = 0;
    for (const Report& r : reports) {
        last = std::max(last, r.position);
        pastEnd += r.position > 3.5;
    }
    EXPECT_EQ(pastEnd, 1);
    EXPECT_LT(last, 3.5 + 0.3 + 0.45); // one report interval, plus scheduling slack
    EXPECT_EQ(position(), 0.0);         // back to the beginning of the file
    EXPECT_TRUE(finished.objects.isEmpty());
}

TEST_F(Player, PlayAfterPauseTurnsAClipIntoAWholeFilePlay)
{
    open("stereo44.wav");
    strip.view.resize(612, 40);
    strip.view.setAnchorRightAt(0.2f); // end anchor at 2 s
    strip.view.setPlayClipTime(true);
    strip.view.playAudioWithClipTime(0, 0);
    strip.view.pauseAudio();
    strip.view.playAudio();
    EXPECT_EQ(strip.view.playingType(), 0);
    ASSERT_TRUE(waitUntil([&] { return position() > 2.5; }));
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
}

TEST_F(Player, EndOfFilePostsPlayFinishedOnceWithThePlayer)
{
    NotificationRecorder finished("playFinished");
    open("short1s.wav"); // 1.5 s
    ASSERT_TRUE(waitUntil([&] { return !finished.objects.isEmpty(); }));
    EXPECT_EQ(finished.objects[0].value<QObject*>(), strip.view.player());
    EXPECT_GT(position(), 1.3);
    EXPECT_FALSE(strip.view.player()->isPlaying());
    waitUntil([&] { return finished.objects.size() > 1; }, 700);
    EXPECT_EQ(finished.objects.size(), 1);
}

TEST_F(Player, ClipWithoutEndAnchorPlaysToTheEndOfTheFile)
{
    NotificationRecorder finished("playFinished");
    open("short1s.wav");
    strip.view.setPlayClipTime(true);
    strip.view.playAudioWithClipTime(0, 0); // anchors are 0 after opening
    EXPECT_NEAR(position(), 0.0, 0.05);     // playing on from the beginning at once
    ASSERT_TRUE(waitUntil([&] { return !finished.objects.isEmpty(); }));
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING); // the main window stops it
}

TEST_F(Player, ReplacingAndDestroyingWhilePlayingIsClean)
{
    open("long60s.flac");
    QSignalSpy started(strip.view.player(), &PreviewPlayer::soundStarted);
    ASSERT_TRUE(started.count() > 0 || started.wait(10000));
    open("cbr.mp3");
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
    ASSERT_TRUE(waitUntil([&] { return position() > 0.1; }));
    // The strip and its playing player go away at the end of the test.
}

TEST(PlayerLifetime, DestroyedRightAfterOpening)
{
    for (int i = 0; i < 3; ++i) {
        WaveformStrip view;
        view.openAudioURL(QUrl::fromLocalFile(mediaPath("cbr.mp3")));
        if (i == 1)
            view.stopAudio();
    }
}

TEST_F(Player, FileThatCannotBeOpenedPlaysNothing)
{
    strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath("does-not-exist.mp3")));
    EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
    ASSERT_NE(strip.view.player(), nullptr);
    EXPECT_FALSE(strip.view.player()->isOpen());
    EXPECT_EQ(strip.view.player()->currentTime(), 0.0);
    strip.view.openAudioURL(QUrl("https://example.com/song.mp3"));
    EXPECT_FALSE(strip.view.player()->isOpen());
}

TEST(PlayerDuration, MeasuresFilesAndGivesZeroForWhatItCannotRead)
{
    WaveformStrip view;
    EXPECT_NEAR(view.fileDuration(QUrl::fromLocalFile(mediaPath("stereo44.wav"))), 10.0f, 0.01f);
    EXPECT_NEAR(view.fileDuration(QUrl::fromLocalFile(mediaPath("silence200.flac"))), 200.0f, 0.01f);
    EXPECT_EQ(view.fileDuration(QUrl::fromLocalFile(mediaPath("empty.mp3"))), 0.0f);
    EXPECT_EQ(view.fileDuration(QUrl()), 0.0f);
}

// The playback thread stops at the end of the file and tells the player; a seek made before
// that message arrives must play on from the new position, not leave a silent "playing" player.
TEST(PlayerEnd, SeekJustAfterTheEndWasReachedPlaysOn)
{
    PreviewPlayer player(mediaPath("short1s.wav")); // 1.5 s
    ASSERT_TRUE(player.isOpen());
    QSignalSpy ended(&player, &PreviewPlayer::didPlayToEnd);
    player.play();
    // Without running events, so the end message waits in the queue while the seek is made.
    QElapsedTimer wall;
    wall.start();
    while (player.currentTime() < player.duration() - 0.05 && wall.elapsed() < 10000)
        QThread::msleep(5);
    QThread::msleep(300); // the last queued audio is heard and the thread stops
    ASSERT_EQ(ended.count(), 0);
    player.seekToTime(500'000'000);

    EXPECT_TRUE(waitUntil([&] { return player.currentTime() > 0.8; }, 5000)) << player.currentTime();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 5000));
    EXPECT_GT(player.currentTime(), 1.3);
}
