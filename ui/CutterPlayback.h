// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's preview controls: play/pause, stop, the cut points taken from the play
// position, and playing the marked span. The play button shows what a press would do.

#include <QIcon>
#include <QObject>
#include <functional>

class QToolButton;
class WaveformStrip;

class CutterPlayback : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QToolButton* play = nullptr;
        QToolButton* stop = nullptr;
        QToolButton* markStart = nullptr; // the start from the play position
        QToolButton* markEnd = nullptr;   // the end from the play position
        QToolButton* playSpan = nullptr;
        WaveformStrip* strip = nullptr;
    };
    struct Icons {
        QIcon playInactive;
        QIcon playActive;
        QIcon pause;
        QIcon stopInactive;
        QIcon stopActive;
    };

    CutterPlayback(const Outlets& outlets, std::function<bool()> fileLoaded, QObject* parent);

    void loadIcons();
    void setTooltips();
    const Icons& icons() const { return icons_; }
    // The play and stop buttons' part of the window's loaded state.
    void showLoaded(bool loaded);
    // The play button once playing has started.
    void showPlaying();

    void playOrPause();
    void stop();
    // The stop button: stops, or takes a stopped playhead home.
    void stopOrRewind();
    void markStart();
    void markEnd();
    void playSpan();

private:
    void showPaused();
    bool stripReady() const;

    Outlets o_;
    std::function<bool()> fileLoaded_;
    Icons icons_;
};
