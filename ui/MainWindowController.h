// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controller: start-up, the switch between the cutter and joiner views and
// what both views share (the loaded state, the add step, the output folder bar, the Start
// shortcut, help and the progress window). Each view's controller builds its own view and
// reaches the window only through the callbacks given to it. Everything runs on the main thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <memory>

class QMainWindow;
class ProgressWindowController;
class CutterController;
class JoinerController;
class OutputFolderBar;

namespace Ui {
class MainWindow;
}

class MainWindowController : public QObject {
    Q_OBJECT
public:
    enum class View { Cutter, Joiner };

    // Builds the window from its layouts, connects outlets and actions and runs the set-up.
    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // Centres and shows the window.
    void showWindow();
    QMainWindow* window() const { return mMainWindow; }

    void prepareWidgets();
    void centreWindow();
    void setDefaultTooltips();
    void setFileLoaded(bool loaded);
    void button_segSelected(QObject* sender);
    // The view the user has chosen; the one question every caller asks of the switch.
    View shownView() const;
    void closeApplication();

    // The add step of both views: probes the file, appends it to the list in use and, in the
    // cutter, fills the cutter's fields. Shows the refusal alert itself. 0 accepted, -1 refused.
    int32_t addAudioFile(const QUrl& url);

    void action_button_how_to(QObject* sender);
    void action_menu_help(QObject* sender);
    void openHelpPage();

    CutterController& cutter() { return *cutter_; }
    JoinerController& joiner() { return *joiner_; }
    OutputFolderBar& outputFolderBar() { return *outputBar_; }
    // Opens one file in the cutter, as if it had been dropped there.
    void openInCutter(const QString& path);
    // Shows the joiner and adds the files there in this order (several files on the command line).
    void openInJoiner(const QStringList& paths);
    // The progress window, created on first use and shared by both views.
    ProgressWindowController& progressWindowController();

    bool mFileLoaded = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCutter();
    void createJoiner();
    void createOutputFolderBar();
    void connectActions();
    void installShortcuts();
    void styleSharedControls();
    void startConvertOfShownView();

    QMainWindow* mMainWindow = nullptr;
    std::unique_ptr<Ui::MainWindow> mainUi_;
    std::unique_ptr<CutterController> cutter_;
    std::unique_ptr<JoinerController> joiner_;
    std::unique_ptr<OutputFolderBar> outputBar_;
    std::unique_ptr<ProgressWindowController> progressWindowController_;
};
