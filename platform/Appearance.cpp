// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Appearance.h"

#include "platform/FunctionEventFilter.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace platform {
namespace {

// Gives the application and its windows one dark look. installDarkAppearance sets the style and
// palettes, then puts an event filter on the application; from there each window activation
// reaches onApplicationEvent, which darkens the window and posts the notification. Both paths take
// their colours from darkPalette, so they agree.
void setDisabledGroup(QPalette& p)
{
    const QColor muted(127, 127, 127);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, muted);
}

// Every top-level window that becomes active gets the dark look and is announced.
bool onApplicationEvent(QObject* watched, QEvent* event)
{
    // A filter on the application sees the events of all its objects, so the cheap type test comes
    // first.
    if (event->type() != QEvent::WindowActivate)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt sends WindowActivate to the child widgets of a window too; without this test one
    // activation would be announced many times.
    if (!widget || !widget->isWindow())
        return false;
    // Done before posting, so observers already find the window dark.
    setDarkAppearance(widget);
    NotificationCenter::defaultCenter().postNotification(
        kWindowDidBecomeKeyNotification, QVariant::fromValue(widget));
    return false;
}

} // namespace

QPalette darkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), button(58, 58, 62);
    const QColor text(230, 230, 230), accent(42, 130, 218);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, button);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(65, 65, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    // Has to follow the calls above: setColor without a group writes the disabled group as well
    // and would overwrite these greys.
    setDisabledGroup(p);
    return p;
}

void installDarkAppearance()
{
    // Null without an application object, or when it is not a widget application; nothing is
    // installed then.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
    QToolTip::setPalette(darkPalette());
    const QString watcherName = QStringLiteral("darkAppearanceWatcher");
    // The watcher is found again by its name, so a repeated call adds no second filter and windows
    // are not announced twice.
    if (!app->findChild<FunctionEventFilter*>(watcherName, Qt::FindDirectChildrenOnly)) {
        // Parented to the application so it lives exactly as long as the application.
        auto* watcher = new FunctionEventFilter(onApplicationEvent, app);
        watcher->setObjectName(watcherName);
        app->installEventFilter(watcher);
    }
}

void setDarkAppearance(QWidget* window)
{
    if (!window)
        return;
    const QPalette dark = darkPalette();
    // This runs at every activation; comparing first avoids setting an equal palette again and the
    // change events that could follow.
    if (window->palette() != dark)
        window->setPalette(dark);
}

bool hasDarkAppearance(const QWidget* window)
{
    if (!window)
        return false;
    const bool fusion = window->style()->name().compare(QLatin1String("fusion"),
                                                        Qt::CaseInsensitive) == 0;
    // Judges by lightness on a 0 to 255 scale, not by equality with darkPalette: its window colour
    // (45, 45, 48) comes to about 46, and other dark colours pass too.
    return fusion && window->palette().color(QPalette::Window).lightness() < 100;
}

} // namespace platform
