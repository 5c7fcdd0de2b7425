// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::NotificationCenter;

// Checks that a post runs the observers of its name before returning, in the order they
// registered, and hands them the posted object. Each test builds its own center, so registrations
// do not carry over, and most handlers append to a list whose order is the evidence. The harder
// cases change registrations or post again from inside a running handler.
TEST(NotificationCenter, DeliversToObserversOfTheNameInRegistrationOrder)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    center.addObserver("dropFileChange", [&](const QVariant& o) { calls.push_back("a:" + o.toString().toStdString()); });
    center.addObserver("playFinished", [&](const QVariant&) { calls.push_back("other"); });
    center.addObserver("dropFileChange", [&](const QVariant& o) { calls.push_back("b:" + o.toString().toStdString()); });

    center.postNotification("dropFileChange", QStringLiteral("/music/a.mp3"));

    EXPECT_EQ(calls, (std::vector<std::string>{"a:/music/a.mp3", "b:/music/a.mp3"}));
}

TEST(NotificationCenter, RemovedObserverIsNotCalledAgain)
{
    NotificationCenter center;
    int calls = 0;
    const int token = center.addObserver("tableViewChange", [&](const QVariant&) { ++calls; });
    center.postNotification("tableViewChange");
    center.removeObserver(token);
    center.removeObserver(token); // twice is harmless
    center.postNotification("tableViewChange");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserversMayChangeRegistrationsWhilePostRuns)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared before the handlers, which capture them by reference and read them only during the
    // post, when both have been assigned.
    int selfToken = 0, laterToken = 0;
    selfToken = center.addObserver("playFinished", [&](const QVariant&) {
        calls.push_back("first");
        center.removeObserver(selfToken);   // itself
        center.removeObserver(laterToken);  // one that has not run yet
        center.addObserver("playFinished", [&](const QVariant&) { calls.push_back("added"); });
    });
    laterToken = center.addObserver("playFinished", [&](const QVariant&) { calls.push_back("removed"); });

    center.postNotification("playFinished");
    // The running post reaches neither of the others: the removed observer is skipped although it
    // was registered when the post began, and the added one waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    calls.clear();
    center.postNotification("playFinished");
    // The first handler removed itself, so it cannot register another copy and "added" appears
    // just once.
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(NotificationCenter, HandlerMayPostAnotherNotification)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    center.addObserver("onTextDidChangeNotify", [&](const QVariant&) {
        calls.push_back("outer");
        center.postNotification("dropFileChange");
        calls.push_back("outer done");
    });
    center.addObserver("dropFileChange", [&](const QVariant&) { calls.push_back("inner"); });

    center.postNotification("onTextDidChangeNotify");
    // The nested post is delivered in full before it returns, so "inner" falls between the two
    // outer entries instead of being queued after them.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer done"}));
}
