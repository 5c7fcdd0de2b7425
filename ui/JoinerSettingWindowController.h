// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joiner's settings dialog: encoder, bit rate, sample rate and channels of the next join,
// offered from the profile resource, or the join without re-encoding, offered while the list
// allows it and then in place of those settings. Created once and kept, so its boxes keep their last
// selections. What OK chose holds for every later join until the next OK, whatever files are
// added in between. Main thread only.

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/loudness/LoudnessTarget.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QDialog;
class QPushButton;
class QWidget;

namespace Ui {
class JoinerSetting;
}

class JoinerSettingWindowController : public QObject {
    Q_OBJECT
public:
    // profilePath: the profile property list; empty reads the bundled "profile" resource.
    explicit JoinerSettingWindowController(QWidget* parent, const QString& profilePath = QString());
    ~JoinerSettingWindowController() override;

    // Sets the title and runs the dialog as a modal session; returns once it has ended.
    void runModal(const QString& title);

    void prepareWidgets();
    void centreWindow();
    void profileInit();
    void paraInit(QComboBox* box, const std::vector<std::string>& values);
    void setInfoCustom();
    void button_setting_ok(QObject* sender);
    void button_setting_cancel(QObject* sender);
    bool windowShouldClose();

    // Whether OK has chosen settings; applyChoice writes them into currentSetting again
    // (after an add has written the added file's, and when a join starts).
    bool hasChoice() const { return hasChoice_; }
    void applyChoice() const;
    // The ID3v2 version OK chose for the joined file: 3 or 4, or 0 for the first file's own.
    int id3v2Version() const { return id3v2Version_; }
    // The level OK chose to even the joined files to; off until a choice says otherwise, and off
    // with a join without re-encoding, which keeps every sample as it is.
    const LoudnessTarget& loudness() const { return loudness_; }

    // Offers the join without re-encoding for the list as it is: usable when `stopper` is empty,
    // otherwise off and greyed, with `stopper` (which file stops it, and why) shown under it.
    void offerCopy(const QString& stopper);
    // Whether OK chose the join without re-encoding (and the list still allowed it).
    bool copy() const { return copy_; }

private:
    QDialog* mWindow = nullptr;
    QComboBox* mComboFormat = nullptr;
    QComboBox* mComboEncoder = nullptr;
    QComboBox* mComboBitrate = nullptr;
    QComboBox* mComboSample = nullptr;
    QComboBox* mComboChannel = nullptr;
    QComboBox* mComboId3v2 = nullptr; // the first file's version, 2.3 or 2.4; not from the profile
    QCheckBox* mCheckCopy = nullptr; // the join without re-encoding
    QComboBox* mComboLoudness = nullptr; // off, podcast, audiobook, or the number in mSpinLoudness
    QDoubleSpinBox* mSpinLoudness = nullptr;
    QWidget* mView = nullptr;
    QPushButton* mButOK = nullptr;
    QPushButton* mButCancel = nullptr;

    void endModal();
    void loudnessInit();
    void copyInit();
    void showCopyChoice();
    LoudnessTarget chosenLoudness() const;

    std::unique_ptr<Ui::JoinerSetting> ui_;
    QString profilePath_;
    // Encoder, sample rate, bit rate, channels, as OK took them ("" for a box with nothing).
    std::array<std::string, 4> choice_;
    bool hasChoice_ = false;
    int id3v2Version_ = 0;
    LoudnessTarget loudness_;
    bool copy_ = false;
};
