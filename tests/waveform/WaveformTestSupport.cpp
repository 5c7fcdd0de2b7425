// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/waveform/WaveformTestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"

namespace {

// `--no-sound-server` (the second run of the player tests) hides the sound server before
// anything in the process contacts it.
class SoundServerChoice : public ::testing::Environment {
public:
    // The application object must exist before the tests run: without it arguments() is empty and
    // the option goes unnoticed.
    void SetUp() override
    {
        if (QCoreApplication::arguments().contains(QStringLiteral("--no-sound-server")))
            qputenv("PULSE_SERVER", "unix:/nonexistent");
    }
};

// GoogleTest owns and deletes the environment, so nothing here may.
[[maybe_unused]] const ::testing::Environment* const soundServerChoice =
    ::testing::AddGlobalTestEnvironment(new SoundServerChoice);

} // namespace

QString mediaPath(const QString& name)
{
    return qEnvironmentVariable("SPLICER_MEDIA_DIR") + '/' + name;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Compares the exact address; the option counts only once SetUp has run.
bool runWithoutSoundServer()
{
    return qEnvironmentVariable("PULSE_SERVER") == QLatin1String("unix:/nonexistent");
}

// The callback holds this, so the destructor must remove it before objects goes.
NotificationRecorder::NotificationRecorder(const QString& name)
    : token_(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const QVariant& object) { objects.append(object); }))
{
}

NotificationRecorder::~NotificationRecorder()
{
    platform::NotificationCenter::defaultCenter().removeObserver(token_);
}

// The strip gets pointers to its sibling members; view is declared last, so it is destroyed before
// them.
WiredStrip::WiredStrip()
{
    view.resize(600, 40);
    view.setTextField(&start, &end, &clip, &played);
    view.setTextTotalTime(&total);
}
