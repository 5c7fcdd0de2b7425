// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared helpers of the waveform tests: fixture paths, notification capture, waits on
// conditions (events keep running while waiting) and a strip wired to its time fields.

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "waveform/TimeField.h"
#include "waveform/WaveformStrip.h"

QString mediaPath(const QString& name);

// Waits until `done` holds, running the event loop; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000);

// True when the run was told there is no sound server: --no-sound-server, or
// PULSE_SERVER=unix:/nonexistent in the environment.
bool runWithoutSoundServer();

// Records every object posted under one notification name while it lives.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const QString& name);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    QList<QVariant> objects;

private:
    int token_;
};

// The strip with the fields the main window hands it.
struct WiredStrip {
    WiredStrip();

    TimeField start;
    TimeField end;
    QLineEdit clip;
    QLineEdit played;
    QLabel total;
    WaveformStrip view;
};
