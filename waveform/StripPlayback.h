// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip's preview player and what follows it: the playhead as a fraction of the file, the
// player's state, the played time and the length fields, a clip play that stops at the end
// anchor, and the file's length, the probe's when it is known.
//
// It posts "playFinished" (object: QObject*, the PreviewPlayer) on the default notification
// centre when a player reaches the end of its file.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>

#include "waveform/PlayerStatus.h"

class CutAnchors;
class PreviewDecoder;
class PreviewPlayer;
class QUrl;

class StripPlayback : public QObject {
public:
    struct Calls {
        // After every move of the playhead shown (a report, a seek, Stop).
        std::function<void()> shown;
        // After a report while playing: the playhead was at `progressBefore` (a fraction of
        // the file) and is now at `seconds`.
        std::function<void(float progressBefore, double seconds)> played;
    };

    // `anchors` (the strip's) say where a clip play starts and stops.
    StripPlayback(const CutAnchors& anchors, Calls calls);
    ~StripPlayback() override;

    // The played time and the file's length are written there; neither is owned.
    void setPlayedField(QWidget* field) { playedTime_ = field; }
    void setTotalField(QWidget* field) { totalTime_ = field; }

    // Ready for a file; `lengthSeconds` is the probe's length when finite and above 0.
    void prepare(double lengthSeconds);
    // A new player for `path` ("" for one that plays nothing), playing at once.
    void openPlayer(const QString& path);
    void playWhole();
    void playClip();
    void setClip(bool clip) { clip_ = clip; }
    void pausePlay();
    void stopAtStart();
    void seekPlayhead(double seconds);
    // A click moved the playhead: a clip play is a whole-file play from here on.
    void clicked() { playingType_ = 0; }
    // To READY, with no clip and the playhead home, as a view just made.
    void makeReady();

    double fileLength() const;
    double playedSeconds() const;
    // Duration of a local file in seconds; 0 when it cannot be read.
    float fileDuration(const QString& path);

    PreviewPlayer* currentPlayer() const { return player_.get(); }
    float progress() const { return progress_; }
    int playState() const { return status_; }
    int playingType() const { return playingType_; }
    bool clip() const { return clip_; }

private:
    void takeReport(PreviewPlayer* player, double position);
    void showPlayhead(double seconds);

    const CutAnchors& anchors_;
    Calls calls_;
    std::unique_ptr<PreviewPlayer> player_;
    std::unique_ptr<PreviewDecoder> probe_;
    float progress_ = 0;
    int status_ = STATUS_UNINITIALIZED;
    int playingType_ = 0;
    bool clip_ = false;
    double length_ = std::numeric_limits<double>::quiet_NaN(); // the probe's, seconds; NaN: the player's
    QPointer<QWidget> playedTime_;
    QPointer<QWidget> totalTime_;
};
