// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cutter view: opening, dropping and removing its one file, and the cut. It builds its own
// view and composes the preview controls (CutterPlayback), the typed cut points
// (CutterTypedTimes), the keys (CutterKeys) and the split points (CutterSplits); what both views
// share (loaded state, add step, output folder, progress window, help) it reaches through its
// Host. Everything runs on the main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RunRequest;
class CutterKeys;
class CutterPlayback;
class CutterTypedTimes;
class CutterSplits;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TimeField;
class DropPicture;
class WaveformStrip;
struct AddOutcome;
struct PartSeries;
class SplitPlan;

namespace Ui {
class CutterView;
}

class CutterController : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget* window = nullptr; // parent of the open panel; its Space key plays and pauses
        QWidget* place = nullptr;  // the view is built inside it
        QLineEdit* mTextFileName = nullptr;
        QPushButton* mButCutConvert = nullptr;
        QLineEdit* mTextOutput = nullptr; // the folder field both views share
    };
    // What the main window does for the cutter.
    struct Host {
        std::function<bool()> fileLoaded;
        std::function<void(bool)> setFileLoaded; // also shows or hides the hint pictures
        // The add step both views share: probes, appends to the list in use, shows the refusal
        // alert itself and, while the cutter is shown, calls showAddedFile. 0 accepted, -1 refused.
        std::function<int32_t(const QUrl&)> addAudioFile;
        std::function<bool()> isShown;
        // A file dropped while the joiner is shown belongs to the joiner's list.
        std::function<void(const QString&)> addToJoiner;
        // The output folder as typed, trailing separators trimmed.
        std::function<QString()> outputFolder;
        // Runs the progress window; returns after the run and its worker have ended.
        std::function<void(const RunRequest&)> showProgressWindow;
        // Runs the parts of a split under one progress window; returns once the series ended.
        std::function<void(const PartSeries&)> showPartsFrom;
        std::function<void()> openHelpPage;
    };

    CutterController(const Outlets& outlets, Host host, QObject* parent = nullptr);
    ~CutterController() override;

    QWidget* view() const { return mCutterView; }
    // The split points of the loaded file.
    CutterSplits& splits() { return *splits_; }
    CutterPlayback& playback() { return *playback_; }
    CutterTypedTimes& typedTimes() { return *typedTimes_; }
    void setUpLook();
    void setDefaultTooltips();
    // The cutter's part of the window's loaded state.
    void showLoaded(bool loaded);
    // Fills the fields from an accepted add while the cutter is shown.
    void showAddedFile(const AddOutcome& outcome);

    void openFile();
    void takeDroppedFile(const QVariant& path);
    // The output's name and extension from the file's.
    void takeNamesFrom(const QUrl& url);
    void removeFile();
    void removeEveryOtherEntry();

    // Stops the preview (before a run, or when the cutter is hidden).
    void stopPlaying();
    void convert();

    // State of the loaded file.
    QUrl mUrl;
    QString mFileName;
    QString mExtension;
    float mDurationValue = 0; // whole milliseconds

private:
    // Outlets of the cutter view.
    QWidget* mCutterView = nullptr;
    WaveformStrip* mCustomWaveForm = nullptr;
    DropPicture* mImageView = nullptr;
    QPointer<QLabel> mImageViewBgTitle;
    TimeField* mTextStartPoint = nullptr;
    TimeField* mTextEndPoint = nullptr;
    QLineEdit* mTextClipTime = nullptr;
    QLineEdit* mTextPlayedTime = nullptr;
    QLineEdit* mTextTotalTime = nullptr;
    QToolButton* mButCutPlay = nullptr;
    QToolButton* mButCutStop = nullptr;
    QToolButton* mButCutStart = nullptr;
    QToolButton* mButCutEnd = nullptr;
    QToolButton* mButCutClip = nullptr;
    QToolButton* mButCutAdd = nullptr;
    QToolButton* mButCutRemove = nullptr;
    QToolButton* mButCutHelp = nullptr;
    CutterSplits* splits_ = nullptr;
    CutterKeys* keys_ = nullptr;
    CutterPlayback* playback_ = nullptr;
    std::unique_ptr<CutterTypedTimes> typedTimes_;

    void connectOutlets();
    void connectActions();
    void installShortcuts();
    void describeControls();
    bool acceptAsCurrentFile(const QUrl& url);
    void showCutterLoadedLook();
    void showLoadedStrip();
    void writeParts();
    void writeTickedAsOne(const SplitPlan& plan);

    Outlets o_;
    Host host_;
    std::unique_ptr<Ui::CutterView> ui_;
    std::vector<int> observerTokens_;
};
