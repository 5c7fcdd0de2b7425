// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry for widget tests: a QApplication on the offscreen platform (unless the
// environment asks for another), the dark appearance and the English texts installed.
#include "platform/Appearance.h"
#include "platform/Localization.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // caches go to a test folder, not the user's
    platform::installDarkAppearance();
    platform::installTranslator(QLocale(QLocale::English));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::removeTranslator();
    // Qt's PulseAudio backend can abort in its own teardown at process exit (a race inside
    // libpulse's main loop), after every test has passed. The tests free what they made, so
    // check for leaks now and leave without running the libraries' exit-time destructors.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::_Exit(result);
}
