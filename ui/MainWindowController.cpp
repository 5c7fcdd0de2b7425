// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindowController.h"

#include "model/AddFiles.h"
#include "model/FileLists.h"
#include "model/RunRequest.h"
#include "model/PartSeries.h"
#include "model/RunPlan.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/SystemLog.h"
#include "platform/WindowPlacement.h"
#include "ui/ProgressWindowController.h"
#include "ui/CutterController.h"
#include "ui/JoinerController.h"
#include "ui/OutputFolderBar.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QLayout>
#include <QMainWindow>
#include "platform/Workspace.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

using platform::localized;

// Builds the main window and wires its two views together, then routes what they share. The view
// controllers get their widgets as outlets and call back through lambdas, so adding a file,
// starting a run or changing the loaded state comes back here. The segmented control decides which
// view, file list and Start button are in use, and the add step and the shortcuts ask it before
// they act. Construction runs in a fixed order: layout, output bar, view controllers, connections,
// and last the set-up that uses them all.
MainWindowController::MainWindowController(QObject* parent)
    : QObject(parent), mainUi_(std::make_unique<Ui::MainWindow>())
{
    mMainWindow = new QMainWindow();
    // Comes before the create steps, because the outlets they hand over are widgets that setupUi
    // makes.
    mainUi_->setupUi(mMainWindow);
    qCInfo(splicerLog, "main window created");

    createOutputFolderBar();
    createCutter();
    createJoiner();
    mMainWindow->installEventFilter(this);
    connectActions();
    installShortcuts();
    prepareWidgets();
}

MainWindowController::~MainWindowController()
{
    // The controllers hold pointers to widgets of the window, so they go first and the window
    // last. It was created without a parent, so nothing else deletes it.
    joiner_.reset();
    progressWindowController_.reset();
    cutter_.reset();
    outputBar_.reset();
    delete mMainWindow;
}

void MainWindowController::createOutputFolderBar()
{
    OutputFolderBar::Outlets outlets;
    outlets.window = mMainWindow;
    outlets.mTextOutput = mainUi_->mTextOutput;
    outlets.mButBrowse = mainUi_->mButBrowse;
    outlets.mButFindTarget = mainUi_->mButFindTarget;
    outputBar_ = std::make_unique<OutputFolderBar>(outlets);
}

void MainWindowController::createCutter()
{
    CutterController::Outlets outlets;
    outlets.window = mMainWindow;
    outlets.place = mainUi_->mCurView;
    outlets.mTextFileName = mainUi_->mTextFileName;
    outlets.mButCutConvert = mainUi_->mButCutConvert;
    // The same text field is also an outlet of the output folder bar.
    outlets.mTextOutput = mainUi_->mTextOutput;
    CutterController::Host host;
    host.fileLoaded = [this] { return mFileLoaded; };
    host.setFileLoaded = [this](bool loaded) { setFileLoaded(loaded); };
    host.addAudioFile = [this](const QUrl& url) { return addAudioFile(url); };
    host.isShown = [this] { return shownView() == View::Cutter; };
    // joiner_ is still null while the cutter is being built. The lambda looks it up when called,
    // so this callback must not be used before createJoiner has run.
    host.addToJoiner = [this](const QString& path) { joiner_->addFiles({path}); };
    host.outputFolder = [this] { return outputBar_->outputFolder(); };
    host.showProgressWindow = [this](const RunRequest& info) { progressWindowController().showProgressWindow(info); };
    host.showPartsFrom = [this](const PartSeries& series) { progressWindowController().showPartsFrom(series); };
    host.openHelpPage = [this] { openHelpPage(); };
    cutter_ = std::make_unique<CutterController>(outlets, std::move(host));
}

void MainWindowController::createJoiner()
{
    JoinerController::Outlets outlets;
    outlets.window = mMainWindow;
    outlets.place = mainUi_->mCurView;
    outlets.mButJoinConvert = mainUi_->mButJoinConvert;
    JoinerController::Host host;
    host.addAudioFile = [this](const QUrl& url) { return addAudioFile(url); };
    host.setFileLoaded = [this](bool loaded) { setFileLoaded(loaded); };
    host.outputFolder = [this] { return outputBar_->outputFolder(); };
    host.showProgressWindow = [this](const RunRequest& info) { progressWindowController().showProgressWindow(info); };
    joiner_ = std::make_unique<JoinerController>(outlets, std::move(host));
}

void MainWindowController::prepareWidgets()
{
    static int calls = 0;
    qCInfo(splicerLog, "prepareWidgets:%d", calls++);

    // Only the cutter's view enters the layout here; the joiner's takes its place at the first
    // switch. Hiding the join button below matches this starting state.
    mainUi_->mCurView->layout()->addWidget(cutter_->view());
    cutter_->view()->show();
    cutter_->setUpLook();
    styleSharedControls();
    setFileLoaded(false);
    mainUi_->mButJoinConvert->hide();
    outputBar_->initOutputPath();

    resetModel();

    setDefaultTooltips();
    centreWindow();
}

void MainWindowController::centreWindow()
{
    platform::centreOnScreen(mMainWindow);
}

void MainWindowController::showWindow()
{
    centreWindow();
    mMainWindow->show();
    mMainWindow->raise();
    mMainWindow->activateWindow();
}

void MainWindowController::setFileLoaded(bool loaded)
{
    // Stored before the views are told, because the cutter can read it back through its fileLoaded
    // callback. Both controllers must exist by now.
    mFileLoaded = loaded;
    cutter_->showLoaded(loaded);
    joiner_->showLoaded(loaded);
}

MainWindowController::View MainWindowController::shownView() const
{
    // Segment 0 is the cutter; any other value counts as the joiner.
    return mainUi_->mButtonSeg->selectedSegment() == 0 ? View::Cutter : View::Joiner;
}

void MainWindowController::button_segSelected(QObject*)
{
    SegmentedControl* seg = mainUi_->mButtonSeg;
    QString label = seg->labelForSegment(seg->selectedSegment());
    QLayout* place = mainUi_->mCurView->layout();
    QWidget* cutterView = cutter_->view();
    QWidget* joinerView = joiner_->view();
    // The branch is chosen by comparing texts, so the segment labels must come from these same two
    // keys and must differ in every language. A label that matches neither leaves the view and the
    // list alone.
    if (label == localized("mp3jq")) {
        FileLists::selectCutArray();
        // replaceWidget returns null when the joiner's view is not in the layout, as when the
        // cutter's segment is clicked again, and the swap is then skipped. Otherwise the caller
        // owns the returned layout item. Deleting it leaves the widget alive, so the view must be
        // hidden by hand and can be put back later.
        if (QLayoutItem* old = place->replaceWidget(joinerView, cutterView)) {
            delete old;
            joinerView->hide();
            cutterView->show();
        }
        mainUi_->mButCutConvert->show();
        mainUi_->mButJoinConvert->hide();
        mainUi_->mTextFileName->show();
    } else if (label == localized("mp3hb")) {
        FileLists::selectJoinArray();
        if (QLayoutItem* old = place->replaceWidget(cutterView, joinerView)) {
            delete old;
            cutterView->hide();
            joinerView->show();
        }
        // The cutter's view and its controller live on while hidden, so playback has to be stopped
        // explicitly.
        cutter_->stopPlaying();
        mainUi_->mButJoinConvert->show();
        mainUi_->mButCutConvert->hide();
        mainUi_->mTextFileName->hide();
    }
    // Runs after the list has been selected, so the flag follows the list of the view switched to
    // and not the one just left.
    setFileLoaded(!FileLists::fileArray().empty());
}

void MainWindowController::closeApplication()
{
    qCInfo(splicerLog, "exit button xxxxxxxxxx");
    QCoreApplication::quit();
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mMainWindow && event->type() == QEvent::Close) {
        closeApplication();
        // False lets the window go on to handle the close event itself.
        return false;
    }
    return QObject::eventFilter(watched, event);
}

int32_t MainWindowController::addAudioFile(const QUrl& url)
{
    // A URL that is not a local file arrives here as an empty path.
    const AddOutcome outcome = addFile(url.toLocalFile().toStdString(), platform::localizedText);
    if (!outcome.accepted) {
        platform::runAlertPanel(QString(), localized(outcome.refusalKey.c_str()), QStringLiteral("OK"), QString());
        return -1;
    }
    // The outcome is passed on only when the cutter is shown; with the joiner shown, the caller
    // learns of success from the 0 alone.
    if (shownView() == View::Cutter)
        cutter_->showAddedFile(outcome);
    return 0;
}

void MainWindowController::openInCutter(const QString& path)
{
    cutter_->takeDroppedFile(path);
}

void MainWindowController::openInJoiner(const QStringList& paths)
{
    // The switch has to come before the add: it selects the joiner's list, and addAudioFile would
    // otherwise still see the cutter as shown and fill its fields.
    if (shownView() != View::Joiner) {
        mainUi_->mButtonSeg->setSelectedSegment(1);
        button_segSelected(mainUi_->mButtonSeg);
    }
    joiner_->addFiles(paths);
}

ProgressWindowController& MainWindowController::progressWindowController()
{
    if (!progressWindowController_)
        progressWindowController_ = std::make_unique<ProgressWindowController>(mMainWindow);
    return *progressWindowController_;
}

// Icons, tooltips, titles, actions, shortcuts and help of what both views share; each view
// and the output folder bar set their own.

void MainWindowController::styleSharedControls()
{
    QStyle* style = mMainWindow->style();
    mainUi_->mButtonHowTo->setIcon(style->standardIcon(QStyle::SP_MessageBoxQuestion));
}

void MainWindowController::setDefaultTooltips()
{
    cutter_->setDefaultTooltips();
    joiner_->setDefaultTooltips();
    outputBar_->setDefaultTooltips();
    mainUi_->mButtonHowTo->setToolTip(localized("url"));
    // button_segSelected compares against these labels, so index and key must stay paired as in
    // shownView: 0 with the cutter, 1 with the joiner.
    mainUi_->mButtonSeg->setLabel(localized("mp3jq"), 0);
    mainUi_->mButtonSeg->setLabel(localized("mp3hb"), 1);
    mainUi_->menuHelp->setTitle(localized("bz"));
    mainUi_->actionHelp->setText(localized("bz"));
}

void MainWindowController::connectActions()
{
    SegmentedControl* seg = mainUi_->mButtonSeg;
    connect(seg, &SegmentedControl::segmentClicked, this, [this, seg] { button_segSelected(seg); });
    QToolButton* howTo = mainUi_->mButtonHowTo;
    connect(howTo, &QAbstractButton::clicked, this, [this, howTo] { action_button_how_to(howTo); });
    QAction* help = mainUi_->actionHelp;
    connect(help, &QAction::triggered, this, [this, help] { action_menu_help(help); });
}

// Enter in a field must not start a run by surprise, so Start has a chord of its own:
// Ctrl+Return (Ctrl+Enter on the keypad) presses the Start button of the view shown.
void MainWindowController::installShortcuts()
{
    // Ctrl+O adds a file in either view, as the add buttons' tooltips say.
    auto* add = new QShortcut(QKeySequence::Open, mMainWindow);
    connect(add, &QShortcut::activated, this, [this] {
        if (shownView() == View::Cutter)
            cutter_->openFile();
        else
            joiner_->button_joiner_add(nullptr);
    });
    // Spelt out: the standard Quit binding is empty under some keyboard schemes.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), mMainWindow);
    connect(quit, &QShortcut::activated, this, &MainWindowController::closeApplication);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* start = new QShortcut(QKeySequence(Qt::CTRL | key), mMainWindow);
        connect(start, &QShortcut::activated, this, &MainWindowController::startConvertOfShownView);
    }
}

void MainWindowController::startConvertOfShownView()
{
    QPushButton* start = shownView() == View::Cutter ? mainUi_->mButCutConvert : mainUi_->mButJoinConvert;
    // click() would still fire on a hidden button, hence the visibility test. Going through the
    // button runs the same handlers as a mouse click.
    if (start->isVisible() && start->isEnabled())
        start->click();
}

// The help page: its address is the localised text of "url", so each language can point to
// its own page.
void MainWindowController::openHelpPage()
{
    // Strict parsing turns a malformed address into an invalid URL instead of trying to repair it.
    platform::openURL(QUrl(platform::localized("url"), QUrl::StrictMode));
}

void MainWindowController::action_button_how_to(QObject*) { openHelpPage(); }
void MainWindowController::action_menu_help(QObject*) { openHelpPage(); }
