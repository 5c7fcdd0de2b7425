// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter view: opening, dropping and removing its one file, the preview controls, the
// typed cut points and the cut. The main window controller owns it and answers what both
// views share (loaded state, add step, output folder, progress window).
// Everything runs on the main thread.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <vector>

class MainWindowController;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class cTextField;
class cuImageView;
class customViewWaveForm;
struct AddOutcome;

namespace Ui {
class CutterView;
}

class CutterController : public QObject {
    Q_OBJECT
public:
    // Builds the cutter view inside `parent`; `main` outlives this controller.
    CutterController(MainWindowController& main, QWidget* parent);
    ~CutterController() override;

    QWidget* view() const { return mCutterView; }
    void initButImage();
    void setDefaultTooltips();
    // The cutter's part of the window's loaded state.
    void showLoaded(bool loaded);
    // Fills the fields from an accepted add while the cutter is shown.
    void showAddedFile(const AddOutcome& outcome);

    void fileOpen();
    void onDropFileChange(const QVariant& object);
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
    void button_cutter_help(QObject* sender);
    void button_cutter_convert(QObject* sender);

    void onTextDidChange(const QVariant& object);

    // State of the loaded file.
    QUrl mUrl;
    QString mFileName;
    QString mExtension;
    float mDurationValue = 0; // whole milliseconds
    float mLeftValue = 0;     // typed start, milliseconds (-1 when it does not parse)
    float mRightValue = 0;    // typed end, milliseconds (-1 when it does not parse)

    // Images.
    QIcon mImagePlayUnactive;
    QIcon mImagePlayActive;
    QIcon mImagePause;
    QIcon mImageStopUnactive;
    QIcon mImageStopActive;

    // Outlets of the cutter view.
    QWidget* mCutterView = nullptr;
    customViewWaveForm* mCustomWaveForm = nullptr;
    cuImageView* mImageView = nullptr;
    QPointer<QLabel> mImageViewBgTitle;
    cTextField* mTextStartPoint = nullptr;
    cTextField* mTextEndPoint = nullptr;
    QLineEdit* mTextClipTime = nullptr;
    QLineEdit* mTextPlayedTime = nullptr;
    QLineEdit* mTextPlayedTime_1 = nullptr;
    QToolButton* mButCutPlay = nullptr;
    QToolButton* mButCutStop = nullptr;
    QToolButton* mButCutStart = nullptr;
    QToolButton* mButCutEnd = nullptr;
    QToolButton* mButCutClip = nullptr;
    QToolButton* mButCutAdd = nullptr;
    QToolButton* mButCutRemove = nullptr;
    QToolButton* mButCutHelp = nullptr;

private:
    void connectOutlets();
    void connectActions();
    void installShortcuts();
    void showPauseLook();
    void setPlayTooltip(const char* key);
    bool acceptAsCurrentFile(const QUrl& url);
    void showCutterLoadedLook();
    void showLoadedStrip();
    void setTimeFieldsEditable(bool editable);
    void cleanTypedField(QLineEdit* field);
    void followTypedTimes(QObject* edited);

    MainWindowController& main_;
    std::unique_ptr<Ui::CutterView> ui_;
    std::vector<int> observerTokens_;
};
