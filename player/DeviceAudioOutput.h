// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound device through QAudioSink in push mode. The sink must be created, used and
// destroyed on one thread: the playback thread.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QPointer>
#include <memory>

#include "player/AudioOutput.h"

class DeviceAudioOutput : public AudioOutput {
public:
    DeviceAudioOutput(const QAudioDevice& device, const QAudioFormat& format);
    ~DeviceAudioOutput() override;

    bool start() override;
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 length) override;
    qint64 bytesWritten() const override { return written_; }
    qint64 bytesPlayed() override;
    void suspend() override;
    void resume() override;
    void discardQueued() override;
    bool failed() const override { return failed_; }

private:
    bool openStream();
    void onStateChanged();

    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
    QPointer<QIODevice> io_;
    qint64 written_ = 0;
    qint64 played_ = 0;
    bool failed_ = false;
    bool suspended_ = false;
};
