// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Alert.h"

#include "platform/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>
#include <utility>

namespace platform {
namespace {

constexpr auto kTitleProperty = "splicerTitle";

// The title the caller gave, whatever the button shows in the user's language.
QString buttonTitle(const QAbstractButton* button)
{
    const QVariant given = button->property(kTitleProperty);
    if (given.isValid())
        return given.toString();
    QString text = button->text();
    return text.remove(QLatin1Char('&'));
}

// "OK", "Yes", "No" and "Cancel" are Qt's standard buttons, so Qt's own translations title
// them in the user's language; any other title is shown as given.
QPushButton* addTitledButton(QMessageBox& box, const QString& title, QMessageBox::ButtonRole role)
{
    static const std::pair<const char*, QMessageBox::StandardButton> kStandard[] = {
        {"OK", QMessageBox::Ok}, {"Yes", QMessageBox::Yes}, {"No", QMessageBox::No}, {"Cancel", QMessageBox::Cancel}};
    QPushButton* button = nullptr;
    for (const auto& [name, standard] : kStandard)
        if (title == QLatin1String(name))
            button = box.addButton(standard);
    if (!button)
        button = box.addButton(title, role);
    button->setProperty(kTitleProperty, title);
    return button;
}

QMessageBox* shownAlert()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

int showAlert(const AlertRequest& request)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationDisplayName()
                                               : request.title);
    // The title, when there is one, stands above the message as its heading.
    if (request.title.isEmpty()) {
        box.setText(request.message);
    } else {
        box.setText(QStringLiteral("<b>%1</b>").arg(request.title.toHtmlEscaped()));
        box.setInformativeText(request.message);
    }
    QPushButton* defaultButton = addTitledButton(box, request.defaultButton, QMessageBox::AcceptRole);
    QPushButton* alternateButton = nullptr;
    if (!request.alternateButton.isEmpty())
        alternateButton = addTitledButton(box, request.alternateButton, QMessageBox::RejectRole);
    box.setDefaultButton(defaultButton);
    // Escape must never pick a destructive answer by accident ("Yes" to cancelling a
    // conversion): it means the alternate button only when that one is titled "Cancel".
    const bool alternateCancels = alternateButton && request.alternateButton == QLatin1String("Cancel");
    box.setEscapeButton(alternateCancels ? alternateButton : defaultButton);
    setDarkAppearance(&box);
    box.exec();
    const bool alternate = alternateButton && box.clickedButton() == alternateButton;
    return alternate ? AlertAlternateReturn : AlertDefaultReturn;
}

} // namespace

int runAlertPanel(const QString& title, const QString& message,
                  const QString& defaultButton, const QString& alternateButton)
{
    const AlertRequest request{title, message,
                               defaultButton.isEmpty() ? QStringLiteral("OK") : defaultButton,
                               alternateButton};
    if (AlertResponder* responder = AlertResponder::current())
        return responder->respond(request);
    return showAlert(request);
}

bool pressButtonOfShownAlert(const QString& title)
{
    QMessageBox* box = shownAlert();
    if (!box)
        return false;
    for (QAbstractButton* button : box->buttons()) {
        if (buttonTitle(button) == title) {
            button->click();
            return true;
        }
    }
    return false;
}

AlertResponder::AlertResponder(Answer answer) : answer_(std::move(answer)) {}

void AlertResponder::answerWith(int value)
{
    answer_ = [value](const AlertRequest&) { return value; };
}

void AlertResponder::pressButton(const QString& title)
{
    answer_ = [title](const AlertRequest& r) {
        const bool alternate = !r.alternateButton.isEmpty() && r.alternateButton == title;
        return alternate ? AlertAlternateReturn : AlertDefaultReturn;
    };
}

int AlertResponder::respond(const AlertRequest& request)
{
    requests_.push_back(request);
    return answer_ ? answer_(request) : AlertDefaultReturn;
}

} // namespace platform
