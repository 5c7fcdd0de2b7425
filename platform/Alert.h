// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-modal alert panels: a message with a default button and an optional
// alternate button, answered synchronously. Tests answer them through AlertResponder.

#include <QString>
#include <functional>
#include <vector>

#include "platform/TestSeam.h"

namespace platform {

// Which button closed an alert (the values the callers compare against).
enum AlertReturn : int {
    AlertAlternateReturn = 0,
    AlertDefaultReturn = 1,
};

// What an alert asked; also what a responder records.
struct AlertRequest {
    QString title;           // may be empty: no title
    QString message;
    QString defaultButton;   // empty means "OK"
    QString alternateButton; // empty means no alternate button
};

// Shows a dark, application-modal alert and waits until it is answered.
// Returns AlertDefaultReturn or AlertAlternateReturn. Escape (or closing the panel)
// counts as the default button, unless the alternate button is titled "Cancel".
int runAlertPanel(const QString& title, const QString& message,
                  const QString& defaultButton = QStringLiteral("OK"),
                  const QString& alternateButton = QString());

// Test seam: while alive, alerts are not shown; each is recorded and answered by the
// given function (default: press the default button). Responders nest; the newest answers.
class AlertResponder : public TestSeam<AlertResponder> {
public:
    using Answer = std::function<int(const AlertRequest&)>;
    explicit AlertResponder(Answer answer = {});

    // Every alert answered by this responder, in order.
    const std::vector<AlertRequest>& requests() const { return requests_; }
    // Answers every following alert with the given value.
    void answerWith(int value);
    // Answers each following alert by pressing the button titled `title`
    // (falls back to the default button when no button has that title).
    void pressButton(const QString& title);

    int respond(const AlertRequest& request);

private:
    Answer answer_;
    std::vector<AlertRequest> requests_;
};

// Presses the button titled `title` of the alert that is on screen now (shown by
// runAlertPanel without a responder). Returns false when no such alert or button exists.
bool pressButtonOfShownAlert(const QString& title);

} // namespace platform
