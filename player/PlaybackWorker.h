// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview player's playback thread: it pulls PCM from the decoder and keeps the output
// filled, publishes the heard position and tells when the end of the file has been heard.
// Lives on its own QThread; its slots are invoked queued from PreviewPlayer.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class AudioOutput;
class PreviewDecoder;
struct PlaybackClock;

class PlaybackWorker : public QObject {
    Q_OBJECT
public:
    // A null device means there is no sound device: the silent clock keeps time.
    PlaybackWorker(std::unique_ptr<PreviewDecoder> decoder, const QAudioDevice& device,
                   const QAudioFormat& format, double duration, std::shared_ptr<PlaybackClock> clock);
    ~PlaybackWorker() override;

    void play();
    void pause();
    // `play` is whether the player is playing: a seek that arrives after this thread stopped at
    // the end of the file, before the player heard of it, plays on from the new position.
    void seek(quint64 generation, double seconds, bool play);
    // Releases the output and the decoder on this thread; nothing runs afterwards.
    void shutdown();

signals:
    void reachedEnd(quint64 generation);
    void soundStarted();

private:
    void startOutput();
    void startSilentOutput();
    void switchToSilent();
    void restartAt(double seconds);
    void pump();
    void fill();
    bool refillPending();
    void publishPosition();
    void finish();

    std::unique_ptr<PreviewDecoder> decoder_;
    std::unique_ptr<AudioOutput> output_;
    QAudioDevice device_;
    QAudioFormat format_;
    double duration_;
    std::shared_ptr<PlaybackClock> clock_;
    QTimer pumpTimer_;

    std::vector<uint8_t> pending_; // converted PCM not yet taken by the output
    size_t pendingOffset_ = 0;
    bool decoderDone_ = false;
    bool ended_ = false;
    bool playing_ = false;
    bool soundReported_ = false;
    quint64 generation_ = 0;
    double segmentStart_ = 0;      // media time at which the current run of output began
    qint64 segmentBytes_ = 0;      // output bytes written before it
    double lastPosition_ = 0;
};
