// SPDX-License-Identifier: GPL-3.0-or-later
// Where the cutter's focus goes. The cutter's keys act wherever the focus is except in a text
// field, so the focus must not stay in one after the user has moved on: a click on any of the
// cutter's buttons hands it to the strip (buttons take no focus of their own from a click), and
// Return or Escape in a time field or the folder field ends the edit there and hands it back too.
#include "ui/CutterController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "model/TimeCode.h"
#include "platform/FunctionEventFilter.h"
#include "ui_CutterView.h"
#include "waveform/TimeField.h"
#include "waveform/WaveformStrip.h"

namespace {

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

void CutterController::installFocusHandover()
{
    auto* clicks = new platform::FunctionEventFilter(
        [this](QObject*, QEvent* event) {
            if (event->type() == QEvent::MouseButtonPress)
                focusStrip();
            return false; // the button still does its work
        },
        this);
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{mButCutPlay, mButCutStop, mButCutStart, mButCutEnd, mButCutClip,
                                                 mButCutAdd, mButCutRemove, mButCutHelp, ui_->mButSplitAdd,
                                                 ui_->mButSplitWays, o_.mButCutConvert})
        button->installEventFilter(clicks);

    auto* timeKeys = new platform::FunctionEventFilter(
        [this](QObject* watched, QEvent* event) {
            if (!endsAnEdit(event))
                return false;
            commitTypedTime(static_cast<QLineEdit*>(watched));
            focusStrip();
            return true;
        },
        this);
    mTextStartPoint->installEventFilter(timeKeys);
    mTextEndPoint->installEventFilter(timeKeys);

    // The folder field is the joiner's too, where the keys go on as they did.
    if (o_.mTextOutput)
        o_.mTextOutput->installEventFilter(new platform::FunctionEventFilter(
            [this](QObject*, QEvent* event) {
                if (!host_.isShown() || !endsAnEdit(event))
                    return false;
                focusStrip();
                return true;
            },
            this));
}

// The strip holds the focus while a file is shown; without one, no text field keeps it.
void CutterController::focusStrip()
{
    if (mCustomWaveForm->isVisible()) {
        mCustomWaveForm->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        field->clearFocus();
}

// A time that reads as one is written back in full, as the cut will take it (::5. becomes
// 00:00:05.000), and the span follows it; one that does not is left as typed, for Start to
// refuse with its reason.
void CutterController::commitTypedTime(QLineEdit* field)
{
    const int32_t ms = parseSpecificStringToMs(field->text().toStdString());
    if (ms >= 0)
        field->setText(QString::fromStdString(msToTimeCode(ms)));
    if (host_.fileLoaded())
        followTypedTimes(field);
}
