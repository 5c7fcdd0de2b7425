// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh main window per test, shown on the offscreen platform, with the process-wide
// lists and profile emptied before and after.

#include "model/FileLists.h"
#include "model/OutputSettings.h"
#include "model/RunPlan.h"
#include "platform/OpenPanel.h"
#include "ui/CutterController.h"
#include "ui/CutterPlayback.h"
#include "ui/CutterTypedTimes.h"
#include "ui/MainWindowController.h"
#include "waveform/WaveformStrip.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The widget (or action) of that object name and type under `root`, windows it owns included.
// A missing name ends the test at once with its name rather than at a null pointer later.
// Waits until `done` holds, running the event loop (the app's timers and the workers' reports);
// false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

template <class W>
W* widgetOf(const QObject* root, const char* objectName)
{
    W* found = root->findChild<W*>(QString::fromLatin1(objectName));
    if (found == nullptr) {
        std::fprintf(stderr, "UI test: no %s of the wanted type in this window\n", objectName);
        std::abort();
    }
    return found;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetModel();
        // The choices the app remembers start afresh in each test, apart from the user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
        controller = std::make_unique<MainWindowController>();
        controller->showWindow();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        controller.reset();
        resetModel();
    }

    static QString media(const char* name)
    {
        return QDir(qEnvironmentVariable("SPLICER_MEDIA_DIR")).absoluteFilePath(QString::fromLatin1(name));
    }

    // Presses the cutter's add button and answers its open panel with `paths`.
    void openThroughPanel(const QStringList& paths)
    {
        platform::OpenPanelResponder panel;
        panel.choose(paths);
        widget<QToolButton>("mButCutAdd")->click();
    }
    void openThroughPanel(const QString& path) { openThroughPanel(QStringList{path}); }

    // Clicks a segment of the view switch the way a user does.
    void clickSegment(int segment);

    // A widget of the main window by its object name.
    template <class W>
    W* widget(const char* objectName) const
    {
        return widgetOf<W>(controller->window(), objectName);
    }

    WaveformStrip* wave() const { return widget<WaveformStrip>("mCustomWaveForm"); }
    qint64 status() const { return wave()->getPlayerStatus(); }
    QString cutterPath(size_t index = 0) const
    {
        return QString::fromStdString(FileLists::cutArray().at(index)->inputFile());
    }
    static bool sameIcon(const QIcon& a, const QIcon& b) { return a.cacheKey() == b.cacheKey(); }

    QTemporaryDir preferences;
    std::unique_ptr<MainWindowController> controller;
};
