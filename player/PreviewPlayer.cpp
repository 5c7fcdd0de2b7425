// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PreviewPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>

#include "player/PlaybackClock.h"
#include "player/PlaybackWorker.h"
#include "player/PreviewDecoder.h"
#include "platform/SystemLog.h"

namespace {

// Controls playback from the main thread while a worker on its own thread decodes and feeds the
// output. The constructor opens the file, picks an output format, sets the decoder to it and hands
// the decoder to the worker. Play, pause and seek then travel as queued calls, which the worker
// runs in the order they were made. Positions come back through the shared PlaybackClock, and the
// end of the file and the first sound through signals. Each seek has a generation number, by which
// late news from before it is recognised.
AVSampleFormat toAVSampleFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

// The device's own format when there is a device; without one the silent clock only needs
// a rate and a frame size, so the file's own rate and channels serve.
QAudioFormat outputFormatFor(const QAudioDevice& device, const PcmFormat& source)
{
    QAudioFormat format;
    if (!device.isNull()) {
        format = device.preferredFormat();
        if (toAVSampleFormat(format.sampleFormat()) == AV_SAMPLE_FMT_NONE)
            format.setSampleFormat(QAudioFormat::Int16);
        // A device that reports no rate or channel count falls through to the file's values below.
        if (format.sampleRate() > 0 && format.channelCount() > 0)
            return format;
    }
    format.setSampleRate(source.sampleRate > 0 ? source.sampleRate : 44100);
    // The output is mono or stereo here: 6 source channels become 2, and a count of 0 becomes 1.
    format.setChannelCount(std::clamp(source.channels, 1, 2));
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

PreviewPlayer::PreviewPlayer(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path)
    , duration_(std::numeric_limits<double>::quiet_NaN())
    , clock_(std::make_shared<PlaybackClock>())
{
    reportTimer_.setInterval(kReportIntervalMs);
    connect(&reportTimer_, &QTimer::timeout, this, &PreviewPlayer::onTick);

    std::string error;
    std::unique_ptr<PreviewDecoder> decoder;
    if (path.isEmpty())
        error = "no file";
    else
        decoder = PreviewDecoder::open(QFile::encodeName(path).toStdString(), error);
    QAudioDevice device;
    QAudioFormat format;
    if (decoder) {
        device = QMediaDevices::defaultAudioOutput();
        format = outputFormatFor(device, decoder->sourceFormat());
        const PcmFormat pcm{format.sampleRate(), format.channelCount(), toAVSampleFormat(format.sampleFormat())};
        // Dropping the decoder sends this failure down the same path as a file that did not open.
        // worker_ then stays null, which makes play, pause and seek return early.
        if (!decoder->setOutputFormat(pcm, error))
            decoder.reset();
    }
    if (!decoder) {
        error_ = QString::fromStdString(error);
        qCWarning(splicerLog) << "preview cannot play" << path << ":" << error_;
        return;
    }
    // Read now, because the decoder is moved into the worker below.
    duration_ = decoder->duration();
    // Set before the thread starts; the worker raises it later if the device does not start or
    // fails.
    clock_->silent = device.isNull();

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("preview playback"));
    // The worker gets no parent, since moveToThread() refuses an object that has one; the
    // destructor deletes it.
    worker_ = new PlaybackWorker(std::move(decoder), device, format, duration_, clock_);
    worker_->moveToThread(thread_);
    // The signals are emitted on the playback thread and this object lives on the main thread, so
    // Qt queues them and the handlers run here.
    connect(worker_, &PlaybackWorker::reachedEnd, this, &PreviewPlayer::onReachedEnd);
    connect(worker_, &PlaybackWorker::soundStarted, this, &PreviewPlayer::soundStarted);
    thread_->start();
}

PreviewPlayer::~PreviewPlayer()
{
    if (!worker_)
        return;
    // The sink and decoder belong to the playback thread: release them there, then end it.
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    // Deleting from this thread is possible only because wait() has seen the playback thread end.
    delete worker_;
    delete thread_;
}

bool PreviewPlayer::isOpen() const { return worker_ != nullptr; }
QString PreviewPlayer::errorString() const { return error_; }
QString PreviewPlayer::path() const { return path_; }
double PreviewPlayer::duration() const { return duration_; }
double PreviewPlayer::currentTime() const { return clock_->position(); }
bool PreviewPlayer::isPlaying() const { return playing_; }
bool PreviewPlayer::isSilent() const { return clock_->silent; }

void PreviewPlayer::play()
{
    if (!worker_ || playing_)
        return;
    // Set at once, before the worker acts, so isPlaying() tells what was last asked for.
    playing_ = true;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->play(); }, Qt::QueuedConnection);
    reportTimer_.start();
    reportSoon();
}

void PreviewPlayer::pause()
{
    if (!worker_ || !playing_)
        return;
    playing_ = false;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->pause(); }, Qt::QueuedConnection);
    reportTimer_.stop();
    reportSoon();
}

void PreviewPlayer::seekToTime(qint64 nanoseconds)
{
    if (!worker_)
        return;
    // 2500000000 ns is 2.5 s, and negative times become 0. An unknown duration sets no upper
    // limit.
    double seconds = std::max(0.0, nanoseconds / 1e9);
    if (std::isfinite(duration_))
        seconds = std::min(seconds, duration_);
    const quint64 generation = ++generation_;
    // The clock must know the generation before the worker can publish under it, or that report
    // would be dropped. It also makes currentTime() return the target at once.
    clock_->beginSeek(generation, seconds);
    QMetaObject::invokeMethod(
        worker_, [w = worker_, generation, seconds, play = playing_] { w->seek(generation, seconds, play); },
        Qt::QueuedConnection);
    reportSoon();
}

// Like a time jump of a platform player: the position is reported once more right away.
void PreviewPlayer::reportSoon()
{
    // The report goes out from the event loop, after the caller has returned, with the position
    // read at that moment. If the player is destroyed first, it is cancelled.
    QTimer::singleShot(0, this, [this] { emit periodicTime(currentTime()); });
}

void PreviewPlayer::onTick()
{
    emit periodicTime(currentTime());
}

void PreviewPlayer::onReachedEnd(quint64 generation)
{
    if (generation != generation_)
        return; // the end of a stretch the user has since seeked away from
    playing_ = false;
    reportTimer_.stop();
    // The last timed report may be up to 300 ms old, so the final position is sent before the end
    // is announced.
    emit periodicTime(currentTime());
    // Last statement: a handler may replace the strip's player, deleting this one.
    emit didPlayToEnd();
}
