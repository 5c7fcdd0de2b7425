// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's keys for the playhead and the marks, live wherever the focus is in the window
// except in a text field (which takes its own editing keys first): Home and End, Left and Right
// by a second (with Shift by 10 ms), I and O mark the start and the end at the playhead, [ and ]
// jump to them, P plays the span, Shift+P plays across the cut, M adds a split point, X marks the
// span for removal (split points at its ends, its part unticked), Ctrl+Z and Ctrl+Shift+Z undo and
// redo the split points.

#include <QObject>
#include <cstdint>
#include <functional>

class CutterSplits;
class QLineEdit;
class QWidget;
class WaveformStrip;

class CutterKeys : public QObject {
public:
    struct Outlets {
        QWidget* window = nullptr; // the keys are the window's
        WaveformStrip* strip = nullptr;
        QLineEdit* start = nullptr; // the typed start and end of the span
        QLineEdit* end = nullptr;
        CutterSplits* splits = nullptr;
    };
    struct Calls {
        // The cutter is shown with a file loaded.
        std::function<bool()> shownWithFile;
        // The loaded file's length in whole milliseconds.
        std::function<float()> durationMs;
        // The play button's toggle (it pauses while playing) and the span's play.
        std::function<void()> playOrPause;
        std::function<void()> playSpan;
        // A mark was written into `field`: the span follows it.
        std::function<void(QLineEdit* field)> marked;
    };

    CutterKeys(const Outlets& outlets, Calls calls, QObject* parent);

    // A split point at the playhead (M and the scissors button).
    void addSplitPointAtPlayhead();

private:
    void install();
    bool live() const;
    double playheadMs() const;
    void seekToMs(double ms);
    void markAtPlayhead(bool start);
    void removeSpan();
    void jumpToMark(QLineEdit* field);
    void playAcrossTheCut();

    Outlets o_;
    Calls calls_;
    uint64_t acrossTheCut_ = 0; // counts the plays across the cut; a later key ends one
};
