// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Alert.h"
#include "platform/Appearance.h"
#include "platform/Localization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

// Checks the alert layer in two modes. While an AlertResponder is alive, runAlertPanel answers
// from its script without showing anything and the request is kept for inspection; without one, a
// real QMessageBox opens and the call does not return until it is answered. The tests of the real
// panel therefore queue a zero-delay timer first, whose handler runs inside the box's event loop,
// inspects the box and presses a button. The language test swaps the translator of the whole
// process and puts English back at its end.
TEST(Alert, ResponderRecordsTheRequestAndAnswersWithoutShowing)
{
    AlertResponder responder;
    EXPECT_EQ(runAlertPanel("", "jqsb text", "OK", ""), AlertDefaultReturn);
    EXPECT_EQ(runAlertPanel("Done", "finished", QString()), AlertDefaultReturn);

    // Fatal on a wrong count, since the lines below index into the list.
    ASSERT_EQ(responder.requests().size(), 2u);
    const AlertRequest& first = responder.requests()[0];
    EXPECT_TRUE(first.title.isEmpty());
    EXPECT_EQ(first.message, "jqsb text");
    EXPECT_EQ(first.defaultButton, "OK");
    EXPECT_TRUE(first.alternateButton.isEmpty());
    EXPECT_EQ(responder.requests()[1].defaultButton, "OK"); // empty default means "OK"
}

TEST(Alert, ResponderPressesButtonsByTitle)
{
    struct Case { const char* press; int expected; };
    const Case cases[] = {
        {"Yes", AlertAlternateReturn},
        {"No", AlertDefaultReturn},
        {"Maybe", AlertDefaultReturn}, // no such button: the default one
    };
    for (const Case& c : cases) {
        // A fresh responder for each row, so a press scripted for one case cannot answer the next.
        AlertResponder responder;
        responder.pressButton(c.press);
        EXPECT_EQ(runAlertPanel("", "cancel?", "No", "Yes"), c.expected) << c.press;
    }
}

TEST(Alert, InnermostResponderAnswersAndOuterResumesAfterIt)
{
    AlertResponder outer;
    // The outer script differs from the unscripted default, so the return value alone tells which
    // responder answered.
    outer.answerWith(AlertAlternateReturn);
    {
        AlertResponder inner;
        EXPECT_EQ(runAlertPanel("", "m", "No", "Yes"), AlertDefaultReturn);
        EXPECT_EQ(inner.requests().size(), 1u);
    }
    // The inner responder is gone here, and the outer one still has its script. Its single request
    // shows that the call made inside the block was never recorded by it.
    EXPECT_EQ(runAlertPanel("", "m", "No", "Yes"), AlertAlternateReturn);
    EXPECT_EQ(outer.requests().size(), 1u);
}

// The real panel: application-modal, dark, its buttons answered through the layer.
// Closing it (Escape, the title bar) never picks "Yes"; only a "Cancel" button is implied.
TEST(Alert, ShownPanelIsModalDarkAndReportsThePressedButton)
{
    // A null press stands for closing the box without choosing a button.
    struct Case { const char* defaultButton; const char* alternate; const char* press; int expected; };
    const Case cases[] = {
        {"No", "Yes", "Yes", AlertAlternateReturn},
        {"No", "Yes", "No", AlertDefaultReturn},
        {"OK", "", "OK", AlertDefaultReturn},
        {"No", "Yes", nullptr, AlertDefaultReturn},
        {"OK", "Cancel", nullptr, AlertAlternateReturn},
        {"OK", "", nullptr, AlertDefaultReturn},
    };
    for (const Case& c : cases) {
        const QString label = QString("%1/%2/%3").arg(c.defaultButton, c.alternate, c.press ? c.press : "close");
        bool modal = false, dark = false, answered = false;
        QStringList buttons;
        // Queued before the panel opens, because runAlertPanel blocks until the box is answered.
        // The handler may capture locals by reference since it runs within that call, while they
        // are still alive.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed ASSERT in a lambda leaves only the lambda, not the test; the flags then
            // stay false and the checks after the call fail too.
            ASSERT_NE(box, nullptr);
            modal = box->windowModality() == Qt::ApplicationModal;
            dark = hasDarkAppearance(box);
            for (auto* b : box->buttons())
                buttons << b->text();
            answered = c.press ? pressButtonOfShownAlert(c.press) : box->close();
        });
        EXPECT_EQ(runAlertPanel("", "Cancel the conversion?", c.defaultButton, c.alternate),
                  c.expected) << label.toStdString();
        EXPECT_TRUE(modal);
        EXPECT_TRUE(dark);
        EXPECT_TRUE(answered) << label.toStdString();
        // An empty alternate title means no second button at all, not a blank one.
        EXPECT_EQ(buttons.size(), QString(c.alternate).isEmpty() ? 1 : 2);
    }
    EXPECT_FALSE(pressButtonOfShownAlert("OK")); // nothing is shown any more
}

// Qt's own texts follow the language of our table: in Chinese the cancel question's buttons
// and an alert's OK are Qt's translated standard buttons, still answered by their titles.
TEST(Alert, StandardButtonsAreTitledInTheUsersLanguage)
{
    ASSERT_EQ(installTranslator(QLocale("zh_CN")), "zh_CN");
    struct Case { const char* defaultButton; const char* alternate; const char* press; int expected; };
    for (const Case& c : {Case{"No", "Yes", "Yes", AlertAlternateReturn}, Case{"OK", "", "OK", AlertDefaultReturn}}) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            // The mnemonic mark is removed because it can stand inside a word: "N&o" would
            // otherwise slip past the search for "No" below.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (auto* b : box->buttons())
                    shown << b->text().remove(QLatin1Char('&'));
            // The press uses the English title although the box shows a translated one, so the
            // lookup must go by the title the caller passed.
            pressButtonOfShownAlert(c.press);
        });
        EXPECT_EQ(runAlertPanel("", "m", c.defaultButton, c.alternate), c.expected) << c.press;
        // If no box was found the list is empty, and the loop below would pass without checking
        // anything.
        ASSERT_FALSE(shown.isEmpty()) << c.press;
        for (const QString& text : shown) {
            EXPECT_FALSE(text.contains(QLatin1String("Yes")) || text.contains(QLatin1String("No")) ||
                         text.contains(QLatin1String("OK")))
                << text.toStdString();
        }
    }
    installTranslator(QLocale(QLocale::English));
}
