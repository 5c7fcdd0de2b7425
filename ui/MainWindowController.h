// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controller: start-up, the switch between the cutter and joiner views and
// what both views share (the loaded state, the add step, the output folder bar, the Start
// shortcut, help and the progress window). Each view's own actions live in its controller.
// Everything runs on the main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>


class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
class ConverterController;
class CutterController;
class JoinerController;
class SegmentedControl;

namespace Ui {
class MainWindow;
class JoinerView;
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

    void awakeFromNib();
    void windowDidLoad();
    void setDefaultTooltips();
    void setFileLoaded(bool loaded);
    void button_segSelected(QObject* sender);
    // The view the user has chosen; the one question every caller asks of the switch.
    View shownView() const;
    void closeApplication();

    // The add step of both views: probes the file, appends it to the list in use and, in the
    // cutter, fills the cutter's fields. Shows the refusal alert itself. 0 accepted, -1 refused.
    int32_t addNewObject2(const QUrl& url);

    void initOutputPath();
    void button_browse(QObject* sender);
    void button_find(QObject* sender);
    // The output folder as a run takes it: trailing separators trimmed, in the field too.
    QString outputFolder();

    void action_button_how_to(QObject* sender);
    void action_menu_help(QObject* sender);
    void openHelpPage();

    CutterController& cutter() { return *cutter_; }
    JoinerController& joiner() { return *joiner_; }
    // Shows the joiner and adds the files there in this order (several files on the command line).
    void openInJoiner(const QStringList& paths);
    // The progress window, created on first use and shared by both views.
    ConverterController& converterController();

    bool mFileLoaded = false;

    // Window, view switch and what both views share.
    QMainWindow* mMainWindow = nullptr;
    QWidget* mCurView = nullptr;
    QWidget* mCutterView = nullptr;
    QWidget* mJoinerView = nullptr;
    SegmentedControl* mButtonSeg = nullptr;
    QLineEdit* mTextFileName = nullptr;
    QLineEdit* mTextOutput = nullptr;
    QToolButton* mButBrowse = nullptr;
    QToolButton* mButFindTarget = nullptr;
    QPushButton* mButCutConvert = nullptr;
    QPushButton* mButJoinConvert = nullptr;
    QPointer<QToolButton> mButtonHowTo;
    QAction* mMenuHelp = nullptr;

    // The joiner view's outlets, for the joiner's controller.
    QTableView* mTableView = nullptr;
    QPointer<QLabel> mImageViewBgTItleJoin;
    QToolButton* mButJoinAdd = nullptr;
    QToolButton* mButJoinRemove = nullptr;
    QToolButton* mButJoinRemoveAll = nullptr;
    QToolButton* mButJoinMoveup = nullptr;
    QToolButton* mButJoinMovedown = nullptr;
    QToolButton* mButJoinSetting = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectOutlets();
    void connectActions();
    void installShortcuts();
    void styleSharedControls();
    void startConvertOfShownView();
    void observe(const char* name, void (MainWindowController::*handler)(const QVariant&));
    void onTableViewChange(const QVariant& object);
    void createJoiner();

    std::unique_ptr<Ui::MainWindow> mainUi_;
    std::unique_ptr<Ui::JoinerView> joinerUi_;
    std::unique_ptr<CutterController> cutter_;
    std::unique_ptr<JoinerController> joiner_;
    std::unique_ptr<ConverterController> converterController_;
    std::vector<int> observerTokens_;
};
