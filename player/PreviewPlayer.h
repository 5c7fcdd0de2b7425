// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The streaming preview player behind the cutter's strip. It decodes the file with FFmpeg,
// converts it to the sound device's format and feeds a QAudioSink from a thread of its own.
// Without a sound device, or after the sound server went away, it keeps time with a silent
// clock running at real-time rate, so positions, reports and the end of the file behave the
// same. Every public function is for the main thread; signals arrive on the main thread.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QThread;
class PlaybackWorker;
struct PlaybackClock;

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    // Interval of periodicTime while playing.
    static constexpr int kReportIntervalMs = 300;

    // Opens the file (never over the network). A file that cannot be opened gives a player
    // that plays nothing, reports position 0 and an unknown duration; errorString() says why.
    explicit PreviewPlayer(const QString& path, QObject* parent = nullptr);
    ~PreviewPlayer() override;

    bool isOpen() const;
    QString errorString() const;
    QString path() const;

    // Seconds; NaN while unknown (a file that did not open, or a container without length).
    double duration() const;
    // Seconds from the beginning of the file.
    double currentTime() const;
    bool isPlaying() const;
    // True once playback keeps time without sound (no device, or the device failed).
    bool isSilent() const;

    void play();
    void pause();
    // Seeks to a time in nanoseconds; clamped to the file (0 .. duration).
    void seekToTime(qint64 nanoseconds);

signals:
    // The position in seconds: every kReportIntervalMs while playing, and once after each
    // play, pause and seek.
    void periodicTime(double seconds);
    // Playback reached the end of the file; the player is paused there.
    void didPlayToEnd();
    // The first audio of this player went to the device (or into the silent clock).
    void soundStarted();

private:
    void reportSoon();
    void onReachedEnd(quint64 generation);
    void onTick();

    QString path_;
    QString error_;
    double duration_;
    bool playing_ = false;
    quint64 generation_ = 0;
    std::shared_ptr<PlaybackClock> clock_;
    QThread* thread_ = nullptr;
    PlaybackWorker* worker_ = nullptr;
    QTimer reportTimer_;
};
