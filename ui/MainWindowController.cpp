#include "ui/MainWindowController.h"

#include "model/CommonAction.h"
#include "model/NodeSetting.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"
#include "ui/JoinerController.h"
#include "ui/SegmentedControl.h"
#include "ui_CutterView.h"
#include "ui_JoinerView.h"
#include "ui_MainWindow.h"
#include "waveform/customViewWaveForm.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTableView>

using platform::localized;

MainWindowController::MainWindowController(QObject* parent)
    : QObject(parent),
      mainUi_(std::make_unique<Ui::MainWindow>()),
      cutterUi_(std::make_unique<Ui::CutterView>()),
      joinerUi_(std::make_unique<Ui::JoinerView>())
{
    mMainWindow = new QMainWindow();
    mainUi_->setupUi(mMainWindow);
    mCutterView = new QWidget(mainUi_->mCurView);
    cutterUi_->setupUi(mCutterView);
    mCutterView->hide();
    mJoinerView = new QWidget(mainUi_->mCurView);
    joinerUi_->setupUi(mJoinerView);
    mJoinerView->hide();
    qCInfo(splicerLog, "initWithWindow");

    connectOutlets();
    connectActions();
    installShortcuts();
    awakeFromNib();
    createJoiner();
}

MainWindowController::~MainWindowController()
{
    joiner_.reset();
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (int token : observerTokens_)
        centre.removeObserver(token);
    delete mMainWindow;
}

void MainWindowController::connectOutlets()
{
    mCurView = mainUi_->mCurView;
    mButtonSeg = mainUi_->mButtonSeg;
    mTextFileName = mainUi_->mTextFileName;
    mTextOutput = mainUi_->mTextOutput;
    mButBrowse = mainUi_->mButBrowse;
    mButFindTarget = mainUi_->mButFindTarget;
    mButtonHowTo = mainUi_->mButtonHowTo;
    mButCutConvert = mainUi_->mButCutConvert;
    mButJoinConvert = mainUi_->mButJoinConvert;
    mMenuHelp = mainUi_->actionHelp;

    mCustomWaveForm = cutterUi_->mCustomWaveForm;
    mImageView = cutterUi_->mImageView;
    mImageViewBgTitle = cutterUi_->mImageViewBgTitle;
    mTextStartPoint = cutterUi_->mTextStartPoint;
    mTextEndPoint = cutterUi_->mTextEndPoint;
    mTextClipTime = cutterUi_->mTextClipTime;
    mTextPlayedTime = cutterUi_->mTextPlayedTime;
    mTextPlayedTime_1 = cutterUi_->mTextPlayedTime_1;
    mButCutPlay = cutterUi_->mButCutPlay;
    mButCutStop = cutterUi_->mButCutStop;
    mButCutStart = cutterUi_->mButCutStart;
    mButCutEnd = cutterUi_->mButCutEnd;
    mButCutClip = cutterUi_->mButCutClip;
    mButCutAdd = cutterUi_->mButCutAdd;
    mButCutRemove = cutterUi_->mButCutRemove;
    mButCutHelp = cutterUi_->mButCutHelp;

    mTableView = joinerUi_->mTableView;
    mImageViewBgTItleJoin = joinerUi_->mImageViewBgTItleJoin;
    mButJoinAdd = joinerUi_->mButJoinAdd;
    mButJoinRemove = joinerUi_->mButJoinRemove;
    mButJoinRemoveAll = joinerUi_->mButJoinRemoveAll;
    mButJoinMoveup = joinerUi_->mButJoinMoveup;
    mButJoinMovedown = joinerUi_->mButJoinMovedown;
    mButJoinSetting = joinerUi_->mButJoinSetting;

    // The placeholder pictures lie over the drop targets; drops must reach what lies below.
    mImageViewBgTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    mCustomWaveForm->setTextField(mTextStartPoint, mTextEndPoint, mTextClipTime, mTextPlayedTime);
    mCustomWaveForm->setTextPlayedTime_1(mTextPlayedTime_1);
    initButImage();
    setFileLoaded(false);
    initOutputPath();
    observe("onTextDidChangeNotify", &MainWindowController::onTextDidChange);

    CommonAction::cutArray().clear();
    CommonAction::joinArray().clear();
    CommonAction::selectCutArray();
    currentSetting() = NodeSetting();

    observe("dropFileChange", &MainWindowController::onDropFileChange);
    observe("playFinished", &MainWindowController::onPlayFinished);
    setDefaultTooltips();
    windowDidLoad();
}

void MainWindowController::windowDidLoad()
{
    QScreen* screen = mMainWindow->screen() ? mMainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = mMainWindow->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    mMainWindow->move(frame.topLeft());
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
    mButCutPlay->setIcon(loaded ? mImagePlayActive : mImagePlayUnactive);
    mButCutPlay->setEnabled(loaded);
    mButCutStop->setIcon(loaded ? mImageStopActive : mImageStopUnactive);
    mButCutStop->setEnabled(loaded);
    mTextPlayedTime->setText(mCustomWaveForm->timeToString(0));
    if (mImageViewBgTitle)
        mImageViewBgTitle->setVisible(!loaded);
    if (mImageViewBgTItleJoin)
        mImageViewBgTItleJoin->setVisible(!loaded);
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
        fileStop();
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

void MainWindowController::initOutputPath()
{
    mButJoinConvert->hide();
    mTextOutput->setText(QString());
}

// Typed cut points arrive here; their handling belongs to the cutter's typed times.
void MainWindowController::onTextDidChange(const QVariant&) {}
