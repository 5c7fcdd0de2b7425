// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Alert.h"
#include "platform/ModalSession.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

// A repeating timer keeps firing inside the modal run and can end it, the way a progress
// window polls its run and stops when the run is through.
TEST(ModalSession, RepeatingTimerFiresInsideAndStopsTheRun)
{
    QWidget window;
    int ticks = 0;
    bool modalDuringRun = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        modalDuringRun = modalWindow() == &window
                         && QApplication::activeModalWidget() == &window;
        if (++ticks == 3) {
            timer.stop();
            stopModal();
        }
    });
    timer.start();

    EXPECT_EQ(runModalForWindow(&window), ModalResponseStop);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(modalDuringRun);
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_TRUE(window.isVisible()); // stopping does not close the window
}

TEST(ModalSession, ObserverSeesTheShownWindowAndItsCodeIsReturned)
{
    QDialog dialog;
    bool visible = false;
    ModalSessionObserver observer([&](QWidget* w) {
        visible = w == &dialog && w->isVisible();
        stopModalWithCode(ModalResponseOK);
    });
    EXPECT_EQ(runModalForWindow(&dialog), ModalResponseOK);
    EXPECT_TRUE(visible);
    EXPECT_EQ(observer.sessionsStarted(), 1);
}

// The progress window's end: close the window, stop, then show the report from inside the
// same tick; the run returns once the report is answered, and a second stop is harmless.
TEST(ModalSession, CloseStopAndAlertInOneTick)
{
    AlertResponder alerts;
    QWidget window;
    std::vector<std::string> steps;
    QTimer::singleShot(0, [&] {
        window.close();
        stopModal();
        stopModal();
        steps.push_back("alert:" + std::to_string(runAlertPanel("Done", "ok")));
        steps.push_back("tick done");
    });
    EXPECT_EQ(runModalForWindow(&window), ModalResponseStop);
    steps.push_back("returned");
    EXPECT_EQ(steps, (std::vector<std::string>{"alert:1", "tick done", "returned"}));
    EXPECT_EQ(alerts.requests().size(), 1u);
}

TEST(ModalSession, RepeatedStopEndsOnlyTheInnermostSession)
{
    QWidget outer, inner;
    std::vector<std::string> steps;
    ModalSessionObserver observer([&](QWidget* w) {
        if (w != &outer)
            return;
        QTimer::singleShot(0, [&] { stopModal(); stopModal(); });
        steps.push_back("inner:" + std::to_string(runModalForWindow(&inner)));
        steps.push_back(modalWindow() == &outer ? "outer still modal" : "outer ended");
        stopModalWithCode(7);
    });
    EXPECT_EQ(runModalForWindow(&outer), 7);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner:-1000", "outer still modal"}));
}

TEST(ModalSession, WindowThatGoesAwayEndsTheRunInsteadOfFreezing)
{
    {
        QWidget window;
        QTimer::singleShot(0, [&] { window.hide(); });
        EXPECT_EQ(runModalForWindow(&window), ModalResponseAbort);
    }
    {
        auto* window = new QWidget;
        QTimer::singleShot(0, [window] { delete window; });
        EXPECT_EQ(runModalForWindow(window), ModalResponseAbort);
    }
    EXPECT_EQ(runModalForWindow(nullptr), ModalResponseAbort);
}

TEST(ModalSession, ExplicitStopAfterTheWindowClosedDecidesTheCode)
{
    QWidget window;
    QTimer::singleShot(0, [&] {
        window.close(); // closed first, as a cancelled progress window is
        stopModalWithCode(ModalResponseCancel);
    });
    EXPECT_EQ(runModalForWindow(&window), ModalResponseCancel);
}

TEST(ModalSession, StopWithoutSessionDoesNothing)
{
    stopModal();
    QWidget window;
    ModalSessionObserver observer([](QWidget*) { stopModalWithCode(3); });
    EXPECT_EQ(runModalForWindow(&window), 3); // the earlier stop was not kept for later
}
