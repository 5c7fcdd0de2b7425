// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Appearance.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStyle>
#include <gtest/gtest.h>

using namespace platform;

// Checks that installDarkAppearance works on the whole application: windows made afterwards are
// dark in the Fusion style, and one given a light palette of its own turns dark when it is
// activated. The activation is also posted through the default NotificationCenter, with the window
// as its object.
TEST(Appearance, NewWindowsAreDarkFusion)
{
    installDarkAppearance();
    QDialog dialog;
    QMessageBox box;
    EXPECT_TRUE(hasDarkAppearance(&dialog));
    EXPECT_TRUE(hasDarkAppearance(&box));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
}

TEST(Appearance, ActivatedWindowTurnsDarkAndIsAnnouncedOnce)
{
    installDarkAppearance();
    installDarkAppearance(); // a second call adds no second watcher
    QWidget window;
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    window.setPalette(light);
    ASSERT_FALSE(hasDarkAppearance(&window));

    std::vector<QWidget*> announced;
    auto& center = NotificationCenter::defaultCenter();
    const int token = center.addObserver(kWindowDidBecomeKeyNotification,
        [&](const QVariant& o) { announced.push_back(o.value<QWidget*>()); });
    window.show();
    QApplication::setActiveWindow(&window);
    // The default center outlives this test while the handler refers to a local vector, so the
    // observer has to go before the test returns.
    center.removeObserver(token);

    EXPECT_TRUE(hasDarkAppearance(&window));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], &window);
}
