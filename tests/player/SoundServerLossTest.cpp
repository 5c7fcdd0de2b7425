// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server goes away mid-play: playback carries on with the silent clock. Runs
// against a private server it starts and kills, so it needs a process in which no sound
// server was contacted yet; ctest runs it so (see CMakeLists.txt), elsewhere it is skipped.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "player/PreviewPlayer.h"
#include "tests/waveform/WaveformTestSupport.h"

TEST(SoundServerLoss, PlaybackCarriesOnWithTheSilentClock)
{
    if (!QCoreApplication::arguments().contains(QStringLiteral("--private-sound-server")))
        GTEST_SKIP() << "needs a process of its own, run with --private-sound-server";
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
        GTEST_SKIP() << "pulseaudio is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath("native");
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.remove("PULSE_SERVER");
    server.setProcessEnvironment(env);
    server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                "--load=module-null-sink sink_name=null",
                                "--load=module-native-protocol-unix socket=" + socket});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socket); }));
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());

    {
        WiredStrip strip;
        strip.view.openAudioURL(QUrl::fromLocalFile(mediaPath("long60s.flac")));
        PreviewPlayer* player = strip.view.player();
        ASSERT_TRUE(player->isOpen());
        ASSERT_TRUE(waitUntil([&] { return player->currentTime() > 0.3; }, 30000));
        ASSERT_FALSE(player->isSilent());

        server.kill();
        server.waitForFinished();
        ASSERT_TRUE(waitUntil([&] { return player->isSilent(); }));
        const double lost = player->currentTime();
        ASSERT_TRUE(waitUntil([&] { return player->currentTime() > lost + 1.0; }));
        EXPECT_EQ(strip.view.getPlayerStatus(), STATUS_PLAYING);
    }
    qunsetenv("PULSE_SERVER");
}
