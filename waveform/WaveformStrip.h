// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's strip: the file's waveform (where its peaks are known; the picture behind it
// elsewhere), a playhead, translucent shading outside the marked span (fainter while there are
// split points: Start then writes the parts), the preview player,
// the cut anchors, seeking by click and file drops. When tall enough it carries a thin overview
// of the whole file and a time ruler above the waveform. It zooms from the whole file down to a
// sample per pixel (Ctrl+wheel around the pointer, Ctrl+= and Ctrl+- around the playhead,
// Ctrl+0 for the whole file); the wheel, a scroll bar and dragging the overview move along, and
// while playing the view follows the playhead. Split points, when the cutter has any, are drawn
// over the waveform with their parts' numbers and can be dragged, selected and removed.
//
// Notifications it posts on the default notification centre:
//   "dropFileChange" - object: QString, the path of the first dropped audio file
//   "playFinished"   - object: QObject*, the PreviewPlayer that reached the end of the file

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <limits>
#include <memory>

#include "waveform/CutAnchorFields.h"
#include "waveform/OverviewPainter.h"
#include "waveform/PlayerStatus.h"
#include "waveform/PlayheadKnob.h"
#include "waveform/RulerPainter.h"
#include "waveform/SplitMarksPainter.h"
#include "waveform/StripPlayback.h"
#include "waveform/StripSplitPoints.h"
#include "waveform/StripView.h"
#include "waveform/ViewRange.h"

class PreviewPlayer;
class PeaksLoader;
class PeaksPainter;
class QScrollBar;
class RangePeaksLoader;

class WaveformStrip : public QWidget {
    Q_OBJECT
public:
    // Inset of the clickable strip on each side, in points.
    static constexpr int kClickInset = 6;
    // One zoom step: Ctrl+= and Ctrl+-, and one notch of Ctrl+wheel.
    static constexpr double kZoomStep = StripView::kZoomStep;

    explicit WaveformStrip(QWidget* parent = nullptr); // runs initView
    ~WaveformStrip() override;

    void initView();

    // The fields the view writes times into. Each may be a QLineEdit (TimeField included)
    // or a QLabel; the view refers to them without owning them.
    void setTextField(QWidget* startPoint, QWidget* endTime, QWidget* clipTime, QWidget* playedTime);
    // The total-time field (mTextTotalTime), which the window layout supplies.
    void setTextTotalTime(QWidget* totalTime);

    QRect waveRect() const;

    // ---- Zoom and scroll ----
    // What the strip shows; kept in step with the open file and the width.
    const ViewRange& viewRange() const;
    // Around the playhead when it is in view, else around the middle.
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    // Zooms by `factor` (above 1 is in) keeping the time under x where it is.
    void zoomAround(double x, double factor);
    // Where the overview, the ruler and the waveform lie (empty bands are not shown).
    QRect overviewRect() const;
    QRect rulerRect() const;
    QRect waveArea() const;
    RangePeaksLoader* finePeaks() const { return fine_.get(); }
    QScrollBar* scrollBar() const { return view_.scrollBar(); }

    // ---- Preview playback ----
    // Opens the file and starts playing it at once; anchors go to 0. `lengthSeconds`, when
    // given, is the file's length as the probe measured it (what a gapless decoder plays): the
    // strip's time line, its played time and its length label all count in it, so they agree
    // with the time fields. Without it the player's length is taken, which for an MP3 with an
    // encoder's header still holds the encoder's delay and padding.
    void openAudioURL(const QUrl& url, double lengthSeconds = std::numeric_limits<double>::quiet_NaN());
    void startAudio();
    void playAudio();
    // Plays the marked span when clip play was requested; both arguments are ignored.
    void playAudioWithClipTime(float clipTime, float setEndTime);
    void setPlayClipTime(bool clip);
    void pauseAudio();
    // Back to the beginning, paused.
    void stopAudio();
    // Moves the playhead (clamped to the file); the played time and the picture show the new
    // place at once, before the player's next report.
    void seekPlayer(double seconds);
    qint64 getPlayerStatus() const;
    // Duration of a file in seconds; 0 when it cannot be read or the url is empty.
    float fileDuration(const QUrl& url);
    // "HH:MM:SS.mmm" of a time in seconds.
    static QString timeToString(float seconds);

    // ---- Cut anchors (fractions of the duration) ----
    // From the current play position; they write the time fields and return seconds.
    float setAnchorLeft();
    float setAnchorRight();
    // From a given fraction; they write no field.
    float setAnchorLeftAt(float fraction);
    float setAnchorRightAt(float fraction);

    // State, for the main window and tests.
    float leftVal() const { return anchors_.anchors().left(); }
    float rightVal() const { return anchors_.anchors().right(); }
    float playProgress() const { return playback_.progress(); }
    int playingType() const { return playback_.playingType(); }
    bool playClipFlag() const { return playback_.clip(); }
    QUrl url() const { return mUrl_; }
    PreviewPlayer* player() const { return playback_.currentPlayer(); }
    PeaksLoader* peaks() const { return peaks_.get(); }

    // ---- Split points ----
    // What the strip shows of the split points; the owner of the plan sets it after each edit.
    // A drag, the Delete key and the context menu only ask the owner (the signals below).
    void setSplitMarks(SplitMarks marks);
    const SplitMarks& splitMarks() const { return splits_.marks(); }
    void selectSplitPoint(int index);
    // The point drawn within grip of x, or -1.
    int splitPointAt(double x) const;
    // Where a time in milliseconds lies on the strip, in any zoom.
    double xOfMs(double ms) const;

    // The playhead image's size, fixed at the first drawing (invalid before).
    QSize knobSize() const { return knob_.size(); }
    // Height of the playhead and of the shading, fixed at the first drawing (-1 before).
    int knobHeight() const { return knob_.height(); }

signals:
    // A point dragged to a new time (released there), in whole milliseconds.
    void splitPointMoved(int index, int ms);
    void splitPointRemoveRequested(int index);
    void splitPointSelected(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    double currentDuration() const { return playback_.fileLength(); }
    // The view in step with the open file's length, the peaks' sample rate and the width.
    void syncView() const;
    void viewChanged();
    double playheadSeconds() const;
    void describeForAssistiveTools();
    void askFinePeaks();

    PlayheadKnob knob_;
    QUrl mUrl_;
    std::unique_ptr<PeaksLoader> peaks_;
    std::unique_ptr<PeaksPainter> peaksPainter_;
    RulerPainter ruler_;
    OverviewPainter overview_;
    std::unique_ptr<RangePeaksLoader> fine_;
    StripView view_;
    CutAnchorFields anchors_;
    StripPlayback playback_; // reads anchors_, so made after it
    StripSplitPoints splits_;
    SplitMarksPainter marksPainter_;
    QString described_;
};
