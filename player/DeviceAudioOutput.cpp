// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/DeviceAudioOutput.h"

#include <algorithm>

#include "platform/SystemLog.h"

namespace {
// Short enough that a seek or pause is heard at once, long enough to ride out a busy moment.
constexpr int kBufferMs = 200;
}

DeviceAudioOutput::DeviceAudioOutput(const QAudioDevice& device, const QAudioFormat& format)
    : device_(device)
    , format_(format)
{
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    if (sink_)
        sink_->reset();
}

bool DeviceAudioOutput::start()
{
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(), [this] { onStateChanged(); });
    return openStream();
}

bool DeviceAudioOutput::openStream()
{
    sink_->setBufferSize(format_.bytesForDuration(kBufferMs * 1000));
    io_ = sink_->start();
    if (!io_ || sink_->error() != QAudio::NoError) {
        qCWarning(splicerLog) << "sound device unavailable, error" << sink_->error();
        failed_ = true;
        return false;
    }
    return true;
}

void DeviceAudioOutput::onStateChanged()
{
    const QAudio::Error error = sink_->error();
    // An underrun only means we were late with data; these mean the device is gone.
    if (error == QAudio::FatalError || error == QAudio::OpenError || error == QAudio::IOError) {
        if (!failed_)
            qCWarning(splicerLog) << "sound device failed, error" << error;
        failed_ = true;
    }
}

qint64 DeviceAudioOutput::bytesFree()
{
    if (failed_ || !io_)
        return 0;
    return sink_->bytesFree();
}

qint64 DeviceAudioOutput::write(const char* data, qint64 length)
{
    if (failed_ || !io_)
        return 0;
    const qint64 taken = io_->write(data, length);
    if (taken <= 0)
        return 0;
    written_ += taken;
    return taken;
}

qint64 DeviceAudioOutput::bytesPlayed()
{
    if (failed_ || !io_)
        return played_;
    const qint64 queued = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
    // Never backwards: the queue estimate wobbles with the server's requests.
    played_ = std::clamp(written_ - queued, played_, written_);
    return played_;
}

void DeviceAudioOutput::suspend()
{
    if (sink_ && !failed_)
        sink_->suspend();
    suspended_ = true;
}

void DeviceAudioOutput::resume()
{
    if (sink_ && !failed_)
        sink_->resume();
    suspended_ = false;
}

void DeviceAudioOutput::discardQueued()
{
    if (!sink_ || failed_)
        return;
    // QAudioSink has no flush in push mode: a new stream drops the queued audio.
    sink_->reset();
    played_ = written_;
    if (openStream() && suspended_)
        sink_->suspend();
}
