// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ApplicationMain.h"

#include "model/ConversionRun.h"
#include "model/DiagnosticLog.h"
#include "model/SplicerVersion.h"
#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "platform/StopSignals.h"
#include "platform/SystemLog.h"
#include "ui/AppDelegate.h"
#include "ui/MainWindowController.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// A logout gives a few seconds before it kills: the worker gets less than that to wind down.
constexpr std::chrono::milliseconds kStopGrace{1500};

// The running conversion is cancelled and its temporary removed; every event loop (the
// progress window's, an alert's) then ends, and the process unwinds as after a close. A
// worker stuck past the grace has had its output removed, and the process ends at once.
void stopForSignal(int signal)
{
    qCInfo(splicerLog, "signal %d: quitting", signal);
    if (!ConversionRun::stopAll(kStopGrace)) {
        std::fflush(nullptr);
        std::_Exit(128 + signal);
    }
    QCoreApplication::exit(128 + signal);
}

const char* const kUsage =
    "Usage: splicer [FILE...]\n"
    "The audio cutter and joiner. One FILE opens in the cutter and starts playing; several open\n"
    "in the joiner, in the order given.\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "  --             every word after it is a FILE, even one that begins with -\n"
    "Qt's own options (-platform, -style, ...) are taken too. See splicer(1).\n";

// --help and --version are answered before Qt starts, so they need no display.
std::optional<int> answerInfoOption(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("splicer %s\n", kSplicerVersion);
            return 0;
        }
    }
    return std::nullopt;
}

// The files named on the command line; the first "--" only ends the options.
QStringList filesNamed(const QStringList& arguments)
{
    QStringList paths;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--") && !optionsEnded)
            optionsEnded = true;
        else
            paths << QFileInfo(argument).absoluteFilePath();
    }
    return paths;
}

} // namespace

void openFromCommandLine(MainWindowController& controller, const QStringList& paths)
{
    if (paths.size() == 1)
        controller.openInCutter(paths.first());
    else if (paths.size() > 1)
        controller.openInJoiner(paths);
}

int applicationMain(int argc, char** argv, std::function<void(MainWindowController&)> started)
{
    if (std::optional<int> answered = answerInfoOption(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    platform::watchStopSignals(&app, stopForSignal);
    // FFmpeg describes every stream it opens at info level; a user only needs its errors.
    av_log_set_level(AV_LOG_ERROR);
    QApplication::setApplicationName(QStringLiteral("Splicer"));
    QApplication::setApplicationVersion(QString::fromLatin1(kSplicerVersion));
    QApplication::setWindowIcon(platform::namedImage(QStringLiteral("splicer")));
    QApplication::setDesktopFileName(QStringLiteral("splicer")); // Wayland matches windows to the entry by it
    setDiagnosticSink([](const std::string& line) { qCInfo(splicerLog, "%s", line.c_str()); });
    platform::installTranslator();
    platform::installDarkAppearance();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindowController controller;
    controller.showWindow();

    const QStringList paths = filesNamed(QApplication::arguments().mid(1));
    QTimer::singleShot(0, &controller, [&controller, paths, started] {
        openFromCommandLine(controller, paths);
        if (started)
            started(controller);
    });

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    setDiagnosticSink(nullptr);
    return status;
}
