// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutterKeys.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "model/TimeCode.h"
#include "player/PreviewPlayer.h"
#include "ui/CutterSplits.h"
#include "waveform/PlayerStatus.h"
#include "waveform/WaveformStrip.h"

namespace {
constexpr double kStepMs = 1000;
constexpr double kFineStepMs = 10;
// Shift+P plays this much before the start, then as much from the end.
constexpr int kAcrossMs = 2000;
constexpr int kWatchMs = 10;
} // namespace

CutterKeys::CutterKeys(const Outlets& outlets, Calls calls, QObject* parent)
    : QObject(parent), o_(outlets), calls_(std::move(calls))
{
    install();
}

void CutterKeys::install()
{
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_Home), [this] { seekToMs(0); }},
        {QKeySequence(Qt::Key_End), [this] { seekToMs(calls_.durationMs()); }},
        {QKeySequence(Qt::Key_Left), [this] { seekToMs(playheadMs() - kStepMs); }},
        {QKeySequence(Qt::Key_Right), [this] { seekToMs(playheadMs() + kStepMs); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { seekToMs(playheadMs() - kFineStepMs); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { seekToMs(playheadMs() + kFineStepMs); }},
        {QKeySequence(Qt::Key_I), [this] { markAtPlayhead(true); }},
        {QKeySequence(Qt::Key_O), [this] { markAtPlayhead(false); }},
        {QKeySequence(Qt::Key_BracketLeft), [this] { jumpToMark(o_.start); }},
        {QKeySequence(Qt::Key_BracketRight), [this] { jumpToMark(o_.end); }},
        {QKeySequence(Qt::Key_P), [this] { calls_.playSpan(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_P), [this] { playAcrossTheCut(); }},
        {QKeySequence(Qt::Key_M), [this] { addSplitPointAtPlayhead(); }},
        {QKeySequence(Qt::Key_X), [this] { removeSpan(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { o_.splits->undo(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { o_.splits->redo(); }},
    };
    for (const auto& [sequence, action] : keys) {
        auto* shortcut = new QShortcut(sequence, o_.window);
        connect(shortcut, &QShortcut::activated, this, [this, action = action] {
            if (!live())
                return;
            ++acrossTheCut_; // any key ends a play across the cut
            action();
        });
    }
}

bool CutterKeys::live() const
{
    return calls_.shownWithFile() && o_.strip->player() && o_.strip->getPlayerStatus() != STATUS_UNINITIALIZED;
}

// Whole milliseconds, as the fields count.
double CutterKeys::playheadMs() const
{
    const PreviewPlayer* player = o_.strip->player();
    return player ? std::round(player->currentTime() * 1000) : 0;
}

void CutterKeys::seekToMs(double ms)
{
    if (!std::isfinite(ms))
        return;
    o_.strip->seekPlayer(std::clamp(std::round(ms), 0.0, double(calls_.durationMs())) / 1000);
}

// The field gets the playhead's time in whole milliseconds, so the cut starts where the user
// heard it; the crossing rule is the set buttons': a start at or after the end moves the end to
// the file's end, an end at or before the start moves the start to the beginning.
void CutterKeys::markAtPlayhead(bool start)
{
    const int32_t at = int32_t(std::min<double>(playheadMs(), calls_.durationMs()));
    QLineEdit* field = start ? o_.start : o_.end;
    const int32_t other = parseSpecificStringToMs((start ? o_.end : o_.start)->text().toStdString());
    field->setText(QString::fromStdString(msToTimeCode(at)));
    if (start && (other < 0 || at >= other))
        o_.end->setText(QString::fromStdString(msToTimeCode(int32_t(calls_.durationMs()))));
    if (!start && (other < 0 || at <= other))
        o_.start->setText(QString::fromStdString(msToTimeCode(0)));
    calls_.marked(field);
}

// The span as the fields hold it; an end at the length shown is the file's end.
void CutterKeys::removeSpan()
{
    const int32_t start = parseSpecificStringToMs(o_.start->text().toStdString());
    const int32_t end = parseSpecificStringToMs(o_.end->text().toStdString());
    if (start >= 0 && end > start)
        o_.splits->removeSpan(start, end);
}

void CutterKeys::addSplitPointAtPlayhead()
{
    if (live())
        o_.splits->addPointAt(int32_t(std::min<double>(playheadMs(), calls_.durationMs())));
}

void CutterKeys::jumpToMark(QLineEdit* field)
{
    const int32_t ms = parseSpecificStringToMs(field->text().toStdString());
    if (ms >= 0)
        seekToMs(ms);
}

// The two seconds before the start, then two seconds from the end: how the cut will sound.
// The play position is watched, so the jump comes when the playhead reaches the start.
void CutterKeys::playAcrossTheCut()
{
    const int32_t start = parseSpecificStringToMs(o_.start->text().toStdString());
    const int32_t end = parseSpecificStringToMs(o_.end->text().toStdString());
    if (start < 0 || end < start)
        return;
    seekToMs(std::max(0, start - kAcrossMs));
    if (o_.strip->getPlayerStatus() != STATUS_PLAYING)
        calls_.playOrPause();
    const uint64_t run = acrossTheCut_;
    auto* watch = new QTimer(this);
    watch->setInterval(kWatchMs);
    connect(watch, &QTimer::timeout, this, [this, watch, run, start, end, jumped = false]() mutable {
        const bool playing = o_.strip->getPlayerStatus() == STATUS_PLAYING;
        if (run != acrossTheCut_ || !playing) {
            watch->deleteLater();
            return;
        }
        if (!jumped && playheadMs() >= start) {
            jumped = true;
            seekToMs(end);
        } else if (jumped && playheadMs() >= double(end) + kAcrossMs) {
            calls_.playOrPause(); // pauses
            watch->deleteLater();
        }
    });
    watch->start();
}
