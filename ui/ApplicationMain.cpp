#include "ui/ApplicationMain.h"

#include "model/DiagnosticLog.h"
#include "platform/Appearance.h"
#include "platform/Localization.h"
#include "platform/NamedImage.h"
#include "platform/SystemLog.h"
#include "ui/AppDelegate.h"
#include "ui/CutterController.h"
#include "ui/MainWindowController.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

void openFromCommandLine(MainWindowController& controller, const QStringList& paths)
{
    if (paths.size() == 1)
        controller.cutter().onDropFileChange(paths.first());
    else if (paths.size() > 1)
        controller.openInJoiner(paths);
}

int applicationMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    // FFmpeg describes every stream it opens at info level; a user only needs its errors.
    av_log_set_level(AV_LOG_ERROR);
    QApplication::setApplicationName(QStringLiteral("Splicer"));
    QApplication::setWindowIcon(platform::namedImage(QStringLiteral("splicer")));
    QApplication::setDesktopFileName(QStringLiteral("splicer")); // Wayland matches windows to the entry by it
    setDiagnosticSink([](const std::string& line) { qCInfo(splicerLog, "%s", line.c_str()); });
    platform::installTranslator();
    platform::installDarkAppearance();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindowController controller;
    controller.showWindow();

    QStringList paths;
    for (const QString& argument : QApplication::arguments().mid(1))
        paths << QFileInfo(argument).absoluteFilePath();
    QTimer::singleShot(0, &controller, [&controller, paths] { openFromCommandLine(controller, paths); });

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    setDiagnosticSink(nullptr);
    return status;
}
