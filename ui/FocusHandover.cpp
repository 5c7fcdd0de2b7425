// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FocusHandover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/FunctionEventFilter.h"

namespace {

// The type is tested first because the cast below holds only for a key press. Shift and the keypad
// flag are not among the modifiers tested, so Shift+Return and the keypad's Enter end an edit as
// plain Return does.
bool endsAnEdit(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Ctrl+Return is the Start chord; it is the window's, not the field's.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

} // namespace

FocusHandover::FocusHandover(const Places& places, std::function<void(QLineEdit*)> commit,
                             std::function<bool()> folderKeysAreOurs, QObject* parent)
    : QObject(parent), strip_(places.strip), commit_(std::move(commit)), folderKeysAreOurs_(std::move(folderKeysAreOurs))
{
    // One filter object serves all the buttons. It sees the press before the button does, so the
    // focus has already left a text field by the time clicked fires.
    auto* clicks = new platform::FunctionEventFilter(
        [this](QObject*, QEvent* event) {
            if (event->type() == QEvent::MouseButtonPress)
                focusStrip();
            return false; // the button still does its work
        },
        this);
    for (QAbstractButton* button : places.buttons)
        button->installEventFilter(clicks);

    auto* timeKeys = new platform::FunctionEventFilter(
        [this](QObject* watched, QEvent* event) {
            if (!endsAnEdit(event))
                return false;
            // The cast holds because this filter is installed on time fields alone. Returning true
            // below swallows the key, so neither the field nor a widget above it acts on it again.
            commit_(static_cast<QLineEdit*>(watched));
            focusStrip();
            return true;
        },
        this);
    for (QLineEdit* field : places.timeFields)
        field->installEventFilter(timeKeys);

    // The folder field is the joiner's too, where the keys go on as they did.
    if (places.folderField)
        places.folderField->installEventFilter(new platform::FunctionEventFilter(
            [this](QObject*, QEvent* event) {
                // Asked anew at each event, since the field changes hands; false passes the key on
                // to the field.
                if (!folderKeysAreOurs_() || !endsAnEdit(event))
                    return false;
                focusStrip();
                return true;
            },
            this));
}

void FocusHandover::focusStrip()
{
    if (strip_->isVisible()) {
        strip_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With the strip hidden there is nowhere to send the focus, so a text field just drops it. A
    // focused button or table is left alone.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        field->clearFocus();
}
