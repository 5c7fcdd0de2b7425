#include "Alert.h"

#include "Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

QString buttonTitle(const QAbstractButton* button)
{
    QString text = button->text();
    return text.remove(QLatin1Char('&'));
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
    QPushButton* defaultButton = box.addButton(request.defaultButton, QMessageBox::AcceptRole);
    QPushButton* alternateButton = nullptr;
    if (!request.alternateButton.isEmpty())
        alternateButton = box.addButton(request.alternateButton, QMessageBox::RejectRole);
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
