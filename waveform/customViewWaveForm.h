// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter's strip: the file's waveform (where its peaks are known; the picture behind it
// elsewhere), a playhead, translucent shading outside the marked span, the preview player,
// the cut anchors, seeking by click and file drops.
//
// Notifications it posts on the default notification centre:
//   "dropFileChange" - object: QString, the path of the first dropped audio file
//   "playFinished"   - object: QObject*, the PreviewPlayer that reached the end of the file

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "waveform/PlayerStatus.h"

class PreviewPlayer;
class PreviewDecoder;
class PeaksLoader;
class PeaksPainter;

class customViewWaveForm : public QWidget {
    Q_OBJECT
public:
    // Inset of the clickable strip on each side, in points.
    static constexpr int kClickInset = 6;

    explicit customViewWaveForm(QWidget* parent = nullptr); // runs initView
    ~customViewWaveForm() override;

    void initView();

    // The fields the view writes times into. Each may be a QLineEdit (cTextField included)
    // or a QLabel; the view refers to them without owning them.
    void setTextField(QWidget* startPoint, QWidget* endTime, QWidget* clipTime, QWidget* playedTime);
    // The total-time field (mTextPlayedTime_1), which the window layout supplies.
    void setTextPlayedTime_1(QWidget* totalTime);

    QRect waveRect() const;

    // ---- Preview playback ----
    // Opens the file and starts playing it at once; anchors go to 0.
    void openAudioURL(const QUrl& url);
    void startAudio();
    void playAudio();
    // Plays the marked span when clip play was requested; both arguments are ignored.
    void playAudioWithClipTime(float clipTime, float setEndTime);
    void setPlayClipTime(bool clip);
    void pauseAudio();
    // Back to the beginning, paused.
    void stopAudio();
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
    float setAnchorLeft_1(float fraction);
    float setAnchorRight_1(float fraction);

    // State, for the main window and tests.
    float leftVal() const { return leftVal_; }
    float rightVal() const { return rightVal_; }
    float playProgress() const { return playProgress_; }
    int playingType() const { return playingType_; }
    bool playClipFlag() const { return mPlayerClipFlag_; }
    QUrl url() const { return mUrl_; }
    PreviewPlayer* player() const { return player_.get(); }
    PeaksLoader* peaks() const { return peaks_.get(); }

    // The playhead image's size, fixed at the first drawing (invalid before).
    QSize knobSize() const { return mCustomKnob_.isNull() ? QSize() : mCustomKnob_.size(); }
    // Height of the playhead and of the shading, fixed at the first drawing (-1 before).
    int knobHeight() const { return knobHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void drawAnchor(class QPainter& painter);
    void loadKnob();
    void tick(PreviewPlayer* player, double position);
    void playerItemDidReachEnd(PreviewPlayer* item);
    void seekPlayer(double seconds);
    double currentDuration() const;
    double currentTime() const;

    std::unique_ptr<PreviewPlayer> player_;
    float playProgress_ = 0;
    QPixmap mCustomKnob_;
    int knobHeight_ = -1;
    float leftVal_ = -1;
    float rightVal_ = -1;
    int playerStatus_ = STATUS_UNINITIALIZED;
    int playingType_ = 0;
    QPointer<QWidget> mTextStartPoint_;
    QPointer<QWidget> mTextEndPoint_;
    QPointer<QWidget> mTextClipTime_;
    QPointer<QWidget> mTextPlayedTime_;
    QPointer<QWidget> mTextPlayedTime_1_;
    std::unique_ptr<PreviewDecoder> mAudioPlayer_;
    bool mPlayerClipFlag_ = false;
    QUrl mUrl_;
    std::unique_ptr<PeaksLoader> peaks_;
    std::unique_ptr<PeaksPainter> peaksPainter_;
};
