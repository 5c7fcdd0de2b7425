// SPDX-License-Identifier: GPL-3.0-or-later
// Typed cut points: the edited field is cleaned as the user types; with a file loaded, the
// clip length and the strip's anchors follow both fields.
#include "ui/CutterController.h"

#include "model/TimeCode.h"
#include "ui/TypedTime.h"
#include "waveform/PlayerStatus.h"
#include "waveform/TimeField.h"
#include "waveform/WaveformStrip.h"

#include <QLineEdit>

void CutterController::onTextDidChange(const QVariant& object)
{
    auto* field = qobject_cast<QLineEdit*>(object.value<QObject*>());
    if (field != mTextStartPoint && field != mTextEndPoint)
        return;
    cleanTypedField(field);
    if (host_.fileLoaded())
        followTypedTimes(field);
}

// setText posts no edit notification, so writing back does not come round again.
void CutterController::cleanTypedField(QLineEdit* field)
{
    const QString cleaned = cleanTypedTime(field->text());
    if (cleaned == field->text())
        return;
    const int caret = field->cursorPosition();
    field->setText(cleaned);
    field->setCursorPosition(caretAfterCleaning(caret, cleaned));
}

void CutterController::followTypedTimes(QObject* edited)
{
    const int32_t start = parseSpecificStringToMs(mTextStartPoint->text().toStdString());
    const int32_t end = parseSpecificStringToMs(mTextEndPoint->text().toStdString());
    mLeftValue = float(start);
    mRightValue = float(end);
    mTextClipTime->setText(WaveformStrip::timeToString(float(end - start) / 1000.f));
    if (mCustomWaveForm->getPlayerStatus() == STATUS_UNINITIALIZED || mDurationValue <= 0)
        return;
    if (edited == mTextStartPoint)
        mCustomWaveForm->setAnchorLeftAt(mLeftValue / mDurationValue);
    if (edited == mTextEndPoint)
        mCustomWaveForm->setAnchorRightAt(mRightValue / mDurationValue);
    mCustomWaveForm->update();
    if (end >= start) {
        mCustomWaveForm->setAnchorLeftAt(mLeftValue / mDurationValue);
        mCustomWaveForm->update();
        mCustomWaveForm->setAnchorRightAt(mRightValue / mDurationValue);
        mCustomWaveForm->update();
    }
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
