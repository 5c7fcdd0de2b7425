// GoogleTest entry for widget tests: a QApplication on the offscreen platform (unless the
// environment asks for another), the dark appearance and the English texts installed.
#include "Appearance.h"
#include "Localization.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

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
    return result;
}
