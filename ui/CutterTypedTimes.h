// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typed cut points: the edited field is cleaned as the user types; with a file loaded, the
// clip length and the strip's anchors follow both fields. A time the user commits is written
// back in full, as the cut will take it.

#include <functional>

class QLineEdit;
class QObject;
class WaveformStrip;

class CutterTypedTimes {
public:
    struct Outlets {
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        QLineEdit* clipTime = nullptr; // the span's length, written here
        WaveformStrip* strip = nullptr;
    };
    struct Calls {
        std::function<bool()> fileLoaded;
        // The loaded file's length in whole milliseconds.
        std::function<float()> durationMs;
    };

    CutterTypedTimes(const Outlets& outlets, Calls calls);

    // A field's text was edited; only the start and the end fields are taken.
    void edited(QObject* field);
    // The edit of `field` ended (Return, Escape, the focus leaving).
    void commit(QLineEdit* field);
    // The clip length and the anchors follow both fields; `edited` (a field or none) moves first.
    void follow(QObject* edited);

    // The fields take input only while a file is loaded.
    void setEditable(bool editable);

    // The typed start and end in milliseconds (-1 when a field does not parse).
    float startMs() const { return startMs_; }
    float endMs() const { return endMs_; }

private:
    void clean(QLineEdit* field);

    Outlets o_;
    Calls calls_;
    float startMs_ = 0;
    float endMs_ = 0;
};
