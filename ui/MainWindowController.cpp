// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindowController.h"

#include "model/AddStep.h"
#include "model/CommonAction.h"
#include "model/NodeSetting.h"
#include "model/RunPlan.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"
#include "platform/WindowPlacement.h"
#include "ui/ConverterController.h"
#include "ui/CutterController.h"
#include "ui/JoinerController.h"
#include "ui/SegmentedControl.h"
#include "ui_JoinerView.h"
#include "ui_MainWindow.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QTableView>
#include <QToolButton>

using platform::localized;

MainWindowController::MainWindowController(QObject* parent)
    : QObject(parent),
      mainUi_(std::make_unique<Ui::MainWindow>()),
      joinerUi_(std::make_unique<Ui::JoinerView>())
{
    mMainWindow = new QMainWindow();
    mainUi_->setupUi(mMainWindow);
    cutter_ = std::make_unique<CutterController>(*this, mainUi_->mCurView);
    mJoinerView = new QWidget(mainUi_->mCurView);
    joinerUi_->setupUi(mJoinerView);
    mJoinerView->hide();
    qCInfo(splicerLog, "initWithWindow");

    connectOutlets();
    createJoiner();
    connectActions();
    installShortcuts();
    awakeFromNib();
}

MainWindowController::~MainWindowController()
{
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (int token : observerTokens_)
        centre.removeObserver(token);
    joiner_.reset();
    converterController_.reset();
    cutter_.reset();
    delete mMainWindow;
}

void MainWindowController::connectOutlets()
{
    mCurView = mainUi_->mCurView;
    mCutterView = cutter_->view();
    mButtonSeg = mainUi_->mButtonSeg;
    mTextFileName = mainUi_->mTextFileName;
    mTextOutput = mainUi_->mTextOutput;
    mButBrowse = mainUi_->mButBrowse;
    mButFindTarget = mainUi_->mButFindTarget;
    mButtonHowTo = mainUi_->mButtonHowTo;
    mButCutConvert = mainUi_->mButCutConvert;
    mButJoinConvert = mainUi_->mButJoinConvert;
    mMenuHelp = mainUi_->actionHelp;

    mTableView = joinerUi_->mTableView;
    mImageViewBgTItleJoin = joinerUi_->mImageViewBgTItleJoin;
    mButJoinAdd = joinerUi_->mButJoinAdd;
    mButJoinRemove = joinerUi_->mButJoinRemove;
    mButJoinRemoveAll = joinerUi_->mButJoinRemoveAll;
    mButJoinMoveup = joinerUi_->mButJoinMoveup;
    mButJoinMovedown = joinerUi_->mButJoinMovedown;
    mButJoinSetting = joinerUi_->mButJoinSetting;

    // The placeholder picture lies over the drop target; drops must reach what lies below.
    mImageViewBgTItleJoin->setAttribute(Qt::WA_TransparentForMouseEvents);
    mMainWindow->installEventFilter(this);
}

void MainWindowController::observe(const char* name,
                                   void (MainWindowController::*handler)(const QVariant&))
{
    observerTokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(name), [this, handler](const QVariant& object) { (this->*handler)(object); }));
}

void MainWindowController::awakeFromNib()
{
    static int calls = 0;
    qCInfo(splicerLog, "awakeFromNib:%d", calls++);

    mCurView->layout()->addWidget(mCutterView);
    mCutterView->show();
    mTableView->setAcceptDrops(true);
    cutter_->initButImage();
    styleSharedControls();
    setFileLoaded(false);
    initOutputPath();

    resetModel();

    observe("tableViewChange", &MainWindowController::onTableViewChange);
    setDefaultTooltips();
    windowDidLoad();
}

void MainWindowController::windowDidLoad()
{
    platform::centreOnScreen(mMainWindow);
}

void MainWindowController::showWindow()
{
    windowDidLoad();
    mMainWindow->show();
    mMainWindow->raise();
    mMainWindow->activateWindow();
}

void MainWindowController::setFileLoaded(bool loaded)
{
    mFileLoaded = loaded;
    cutter_->showLoaded(loaded);
    if (mImageViewBgTItleJoin)
        mImageViewBgTItleJoin->setVisible(!loaded);
}

MainWindowController::View MainWindowController::shownView() const
{
    return mButtonSeg->selectedSegment() == 0 ? View::Cutter : View::Joiner;
}

void MainWindowController::button_segSelected(QObject*)
{
    int segment = mButtonSeg->selectedSegment();
    QString label = mButtonSeg->labelForSegment(segment);
    QLayout* place = mCurView->layout();
    if (label == localized("mp3jq")) {
        CommonAction::selectCutArray();
        if (QLayoutItem* old = place->replaceWidget(mJoinerView, mCutterView)) {
            delete old;
            mJoinerView->hide();
            mCutterView->show();
        }
        mButCutConvert->show();
        mButJoinConvert->hide();
        mTextFileName->show();
    } else if (label == localized("mp3hb")) {
        CommonAction::selectJoinArray();
        if (QLayoutItem* old = place->replaceWidget(mCutterView, mJoinerView)) {
            delete old;
            mCutterView->hide();
            mJoinerView->show();
        }
        cutter_->fileStop();
        mButJoinConvert->show();
        mButCutConvert->hide();
        mTextFileName->hide();
    }
    setFileLoaded(!CommonAction::fileArray().empty());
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
        return false;
    }
    return QObject::eventFilter(watched, event);
}

int32_t MainWindowController::addNewObject2(const QUrl& url)
{
    const AddOutcome outcome = addFile(url.toLocalFile().toStdString(), platform::localizedText);
    if (!outcome.accepted) {
        platform::runAlertPanel(QString(), localized(outcome.refusalKey.c_str()), QStringLiteral("OK"), QString());
        return -1;
    }
    if (shownView() == View::Cutter)
        cutter_->showAddedFile(outcome);
    return 0;
}

void MainWindowController::onTableViewChange(const QVariant& object)
{
    joiner_->onTableViewChange(object);
}

ConverterController& MainWindowController::converterController()
{
    if (!converterController_)
        converterController_ = std::make_unique<ConverterController>(mMainWindow);
    return *converterController_;
}
