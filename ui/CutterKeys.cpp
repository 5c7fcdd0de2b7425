// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter's keys for the playhead and the marks, live wherever the focus is in the window
// except in a text field (which takes its own editing keys first): Home and End, Left and Right
// by a second (with Shift by 10 ms), I and O mark the start and the end at the playhead, [ and ]
// jump to them, P plays the span and Shift+P plays across the cut. What assistive tools hear of
// the controls is set here too.
#include "ui/CutterController.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "model/TimeCode.h"
#include "platform/Localization.h"
#include "player/PreviewPlayer.h"
#include "ui/CutterSplits.h"
#include "waveform/PlayerStatus.h"
#include "waveform/TimeField.h"
#include "waveform/WaveformStrip.h"

using platform::localized;

namespace {
constexpr double kStepMs = 1000;
constexpr double kFineStepMs = 10;
// Shift+P plays this much before the start, then as much from the end.
constexpr int kAcrossMs = 2000;
constexpr int kWatchMs = 10;
} // namespace

void CutterController::installKeys()
{
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_Home), [this] { seekToMs(0); }},
        {QKeySequence(Qt::Key_End), [this] { seekToMs(mDurationValue); }},
        {QKeySequence(Qt::Key_Left), [this] { seekToMs(playheadMs() - kStepMs); }},
        {QKeySequence(Qt::Key_Right), [this] { seekToMs(playheadMs() + kStepMs); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { seekToMs(playheadMs() - kFineStepMs); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { seekToMs(playheadMs() + kFineStepMs); }},
        {QKeySequence(Qt::Key_I), [this] { markAtPlayhead(true); }},
        {QKeySequence(Qt::Key_O), [this] { markAtPlayhead(false); }},
        {QKeySequence(Qt::Key_BracketLeft), [this] { jumpToMark(mTextStartPoint); }},
        {QKeySequence(Qt::Key_BracketRight), [this] { jumpToMark(mTextEndPoint); }},
        {QKeySequence(Qt::Key_P), [this] { button_play_clip(mButCutClip); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_P), [this] { playAcrossTheCut(); }},
        {QKeySequence(Qt::Key_M), [this] { addSplitPointAtPlayhead(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { splits_->undo(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { splits_->redo(); }},
    };
    for (const auto& [sequence, action] : keys) {
        auto* shortcut = new QShortcut(sequence, o_.window);
        connect(shortcut, &QShortcut::activated, this, [this, action = action] {
            if (!keysLive())
                return;
            ++acrossTheCut_; // any key ends a play across the cut
            action();
        });
    }
}

bool CutterController::keysLive() const
{
    return host_.isShown() && host_.fileLoaded() && mCustomWaveForm->player() &&
           mCustomWaveForm->getPlayerStatus() != STATUS_UNINITIALIZED;
}

// Whole milliseconds, as the fields count.
double CutterController::playheadMs() const
{
    const PreviewPlayer* player = mCustomWaveForm->player();
    return player ? std::round(player->currentTime() * 1000) : 0;
}

void CutterController::seekToMs(double ms)
{
    if (!std::isfinite(ms))
        return;
    mCustomWaveForm->seekPlayer(std::clamp(std::round(ms), 0.0, double(mDurationValue)) / 1000);
}

// The field gets the playhead's time in whole milliseconds, so the cut starts where the user
// heard it; the crossing rule is the set buttons': a start at or after the end moves the end to
// the file's end, an end at or before the start moves the start to the beginning.
void CutterController::markAtPlayhead(bool start)
{
    const int32_t at = int32_t(std::min<double>(playheadMs(), mDurationValue));
    QLineEdit* field = start ? mTextStartPoint : mTextEndPoint;
    const int32_t other = parseSpecificStringToMs((start ? mTextEndPoint : mTextStartPoint)->text().toStdString());
    field->setText(QString::fromStdString(msToTimeCode(at)));
    if (start && (other < 0 || at >= other))
        mTextEndPoint->setText(QString::fromStdString(msToTimeCode(int32_t(mDurationValue))));
    if (!start && (other < 0 || at <= other))
        mTextStartPoint->setText(QString::fromStdString(msToTimeCode(0)));
    followTypedTimes(field);
}

void CutterController::addSplitPointAtPlayhead()
{
    if (keysLive())
        splits_->addPointAt(int32_t(std::min<double>(playheadMs(), mDurationValue)));
}

void CutterController::jumpToMark(QLineEdit* field)
{
    const int32_t ms = parseSpecificStringToMs(field->text().toStdString());
    if (ms >= 0)
        seekToMs(ms);
}

// The two seconds before the start, then two seconds from the end: how the cut will sound.
// The play position is watched, so the jump comes when the playhead reaches the start.
void CutterController::playAcrossTheCut()
{
    const int32_t start = parseSpecificStringToMs(mTextStartPoint->text().toStdString());
    const int32_t end = parseSpecificStringToMs(mTextEndPoint->text().toStdString());
    if (start < 0 || end < start)
        return;
    seekToMs(std::max(0, start - kAcrossMs));
    if (mCustomWaveForm->getPlayerStatus() != STATUS_PLAYING)
        playAndSetImage();
    const uint64_t run = acrossTheCut_;
    auto* watch = new QTimer(this);
    watch->setInterval(kWatchMs);
    connect(watch, &QTimer::timeout, this, [this, watch, run, start, end, jumped = false]() mutable {
        const bool playing = mCustomWaveForm->getPlayerStatus() == STATUS_PLAYING;
        if (run != acrossTheCut_ || !playing) {
            watch->deleteLater();
            return;
        }
        if (!jumped && playheadMs() >= start) {
            jumped = true;
            seekToMs(end);
        } else if (jumped && playheadMs() >= double(end) + kAcrossMs) {
            playAndSetImage(); // pauses
            watch->deleteLater();
        }
    });
    watch->start();
}

// Names and descriptions for assistive tools: the buttons say what their tooltips say, the
// fields what they hold.
void CutterController::describeControls()
{
    for (QToolButton* button : {mButCutPlay, mButCutStop, mButCutStart, mButCutEnd, mButCutClip, mButCutAdd,
                                mButCutRemove, mButCutHelp}) {
        button->setAccessibleName(button->toolTip());
        button->setAccessibleDescription(button->toolTip());
    }
    mTextStartPoint->setAccessibleName(localized("kssj"));
    mTextEndPoint->setAccessibleName(localized("jssj"));
    mTextClipTime->setAccessibleName(localized("pdcd"));
    mTextPlayedTime->setAccessibleName(localized("bfsj"));
    mTextTotalTime->setAccessibleName(localized("zsc"));
    mTextStartPoint->setAccessibleDescription(localized("nykyzjsr"));
    mTextEndPoint->setAccessibleDescription(localized("nykyzjsr"));
    mCutterView->setAccessibleDescription(localized("jqjp"));
}
