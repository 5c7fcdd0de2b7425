#pragma once
// The main window's controller: start-up, the cutter and joiner views and the switch
// between them, adding and removing the cutter's file, preview controls and help.
// Everything runs on the main thread.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTableView;
class QToolButton;
class QAction;
class QWidget;
class SegmentedControl;
class cTextField;
class cuImageView;
class customViewWaveForm;
class JoinerController;

namespace Ui {
class MainWindow;
class CutterView;
class JoinerView;
}

class MainWindowController : public QObject {
    Q_OBJECT
public:
    // Builds the window from its layouts, connects outlets and actions and runs the set-up.
    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // Centres and shows the window.
    void showWindow();

    void awakeFromNib();
    void windowDidLoad();
    void initButImage();
    void setDefaultTooltips();
    void setFileLoaded(bool loaded);
    void button_segSelected(QObject* sender);
    void closeApplication();

    void fileOpen();
    void onDropFileChange(const QVariant& object);
    int32_t addNewObject2(const QUrl& url);
    void storeUrl(const QUrl& url);
    void removeAudio();
    void removeObject();

    void playAndSetImage();
    void fileStop();
    void onPlayFinished(const QVariant& object);
    void button_play(QObject* sender);
    void button_stop(QObject* sender);
    void button_left_set(QObject* sender);
    void button_right_set(QObject* sender);
    void button_play_clip(QObject* sender);
    void button_cutter_add(QObject* sender);
    void button_cutter_remove(QObject* sender);

    void initOutputPath();

    // Shows the joiner and adds the files there in this order (several files on the command line).
    void openInJoiner(const QStringList& paths);
    JoinerController* joiner() const { return joiner_.get(); }

    void action_button_how_to(QObject* sender);
    void button_cutter_help(QObject* sender);
    void action_menu_help(QObject* sender);

    // State.
    bool mFileLoaded = false;
    QUrl mUrl;
    QString mFileName;
    QString mExtension;
    float mDurationValue = 0;
    float mLeftValue = 0;
    float mRightValue = 0;
    QString mOutputFilename;

    // Images.
    QIcon mImagePlayUnactive;
    QIcon mImagePlayActive;
    QIcon mImagePause;
    QIcon mImageStopUnactive;
    QIcon mImageStopActive;

    // Window and views.
    QMainWindow* mMainWindow = nullptr;
    QWidget* mCurView = nullptr;
    QWidget* mCutterView = nullptr;
    QWidget* mJoinerView = nullptr;
    SegmentedControl* mButtonSeg = nullptr;
    QTableView* mTableView = nullptr;
    customViewWaveForm* mCustomWaveForm = nullptr;

    // Cutter fields.
    cTextField* mTextStartPoint = nullptr;
    cTextField* mTextEndPoint = nullptr;
    QLineEdit* mTextClipTime = nullptr;
    QLineEdit* mTextPlayedTime = nullptr;
    QLineEdit* mTextPlayedTime_1 = nullptr;
    QLineEdit* mTextFileName = nullptr;

    // Cutter buttons.
    QToolButton* mButCutPlay = nullptr;
    QToolButton* mButCutStop = nullptr;
    QToolButton* mButCutStart = nullptr;
    QToolButton* mButCutEnd = nullptr;
    QToolButton* mButCutClip = nullptr;
    QPushButton* mButCutConvert = nullptr;
    QToolButton* mButCutAdd = nullptr;
    QToolButton* mButCutRemove = nullptr;
    QToolButton* mButCutHelp = nullptr;

    // Joiner buttons.
    QToolButton* mButJoinAdd = nullptr;
    QToolButton* mButJoinRemove = nullptr;
    QToolButton* mButJoinRemoveAll = nullptr;
    QToolButton* mButJoinMoveup = nullptr;
    QToolButton* mButJoinMovedown = nullptr;
    QToolButton* mButJoinSetting = nullptr;
    QPushButton* mButJoinConvert = nullptr;

    // Shared.
    QLineEdit* mTextOutput = nullptr;
    QToolButton* mButBrowse = nullptr;
    QToolButton* mButFindTarget = nullptr;
    QPointer<QToolButton> mButtonHowTo;
    QAction* mMenuHelp = nullptr;

    // Pictures.
    cuImageView* mImageView = nullptr;
    QPointer<QLabel> mImageViewBgTitle;
    QPointer<QLabel> mImageViewBgTItleJoin;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectOutlets();
    void connectActions();
    void installShortcuts();
    void observe(const char* name, void (MainWindowController::*handler)(const QVariant&));
    void showPauseLook();
    void setPlayTooltip(const char* key);
    bool acceptAsCurrentFile(const QUrl& url);
    void showCutterLoadedLook();
    void showLoadedStrip();
    void setTimeFieldsEditable(bool editable);
    void openHelpPage();
    void onTextDidChange(const QVariant& object);
    void createJoiner();

    std::unique_ptr<Ui::MainWindow> mainUi_;
    std::unique_ptr<Ui::CutterView> cutterUi_;
    std::unique_ptr<Ui::JoinerView> joinerUi_;
    std::vector<int> observerTokens_;
    std::unique_ptr<JoinerController> joiner_;
};
