// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterTypedTimes.h"

#include <QLineEdit>

#include "model/TimeCode.h"
#include "ui/TypedTime.h"
#include "waveform/PlayerStatus.h"
#include "waveform/WaveformStrip.h"

CutterTypedTimes::CutterTypedTimes(const Outlets& outlets, Calls calls) : o_(outlets), calls_(std::move(calls)) {}

void CutterTypedTimes::edited(QObject* object)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    if (!field || (field != o_.start && field != o_.end))
        return;
    clean(field);
    if (calls_.fileLoaded())
        follow(field);
}

// setText posts no edit notification, so writing back does not come round again.
void CutterTypedTimes::clean(QLineEdit* field)
{
    const QString cleaned = cleanTypedTime(field->text());
    if (cleaned == field->text())
        return;
    const int caret = field->cursorPosition();
    field->setText(cleaned);
    field->setCursorPosition(caretAfterCleaning(caret, cleaned));
}

void CutterTypedTimes::follow(QObject* edited)
{
    const int32_t start = parseSpecificStringToMs(o_.start->text().toStdString());
    const int32_t end = parseSpecificStringToMs(o_.end->text().toStdString());
    startMs_ = float(start);
    endMs_ = float(end);
    o_.clipTime->setText(WaveformStrip::timeToString(float(end - start) / 1000.f));
    const float duration = calls_.durationMs();
    WaveformStrip* strip = o_.strip;
    if (strip->getPlayerStatus() == STATUS_UNINITIALIZED || duration <= 0)
        return;
    if (edited == o_.start)
        strip->setAnchorLeftAt(startMs_ / duration);
    if (edited == o_.end)
        strip->setAnchorRightAt(endMs_ / duration);
    strip->update();
    if (end >= start) {
        strip->setAnchorLeftAt(startMs_ / duration);
        strip->update();
        strip->setAnchorRightAt(endMs_ / duration);
        strip->update();
    }
}

// A time that reads as one is written back in full, as the cut will take it (::5. becomes
// 00:00:05.000), and the span follows it; one that does not is left as typed, for Start to
// refuse with its reason.
void CutterTypedTimes::commit(QLineEdit* field)
{
    const int32_t ms = parseSpecificStringToMs(field->text().toStdString());
    if (ms >= 0)
        field->setText(QString::fromStdString(msToTimeCode(ms)));
    if (calls_.fileLoaded())
        follow(field);
}

// Before a file is loaded the fields cannot even be selected, so a stray click leaves no caret
// in an empty field.
void CutterTypedTimes::setEditable(bool editable)
{
    for (QLineEdit* field : {o_.start, o_.end}) {
        field->setReadOnly(!editable);
        field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        field->setEnabled(editable);
    }
}
